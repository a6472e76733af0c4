/*
 * Reads and runs two commands on the product master: importing a product list, optionally followed
 * by writing sheets from it, and changing a tax rate. One parser scans all arguments first and
 * hands over to a second if the tax option occurs, so the two commands cannot be mixed. The run
 * functions load the settings, open the master, write results to out and problems to err, and
 * return an exit status. An import can go on without a usable master, because the sheets are made
 * from the products read; a rate change cannot.
 */
#include "cli/ProductCommandLine.h"

#include "catalog/ProductImport.h"
#include "catalog/ProductSheets.h"
#include "catalog/TaxRateChange.h"
#include "pattern/PatternFile.h"
#include "products/ProductList.h"
#include "products/ProductSettings.h"
#include "products/ProductSource.h"
#include "products/TaxPrice.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace shelflabels {

namespace {

const QString kImportProducts = QStringLiteral("--import-products");
const QString kMakeSheets = QStringLiteral("--make-sheets");
const QString kSheet = QStringLiteral("--sheet");
const QString kChangeTaxRate = QStringLiteral("--change-tax-rate");
const QString kDepartment = QStringLiteral("--dept");

// --change-tax-rate 8:0 [--dept CODE]
CommandLine parseChangeTaxRate(const QStringList &args);

bool isOption(const QString &arg, const QString &name)
{
    return arg == name || arg.startsWith(name + QLatin1Char('='));
}

CommandLine invalidProducts(const QString &problem)
{
    CommandLine c;
    c.action = CommandLine::Action::Invalid;
    c.problem = problem;
    return c;
}

}  // namespace

bool isProductCommandArgument(const QString &arg)
{
    // --dept is not listed, since print jobs take it as well; on its own it does not make a
    // product command.
    return isOption(arg, kImportProducts) || isOption(arg, kMakeSheets) || isOption(arg, kSheet)
           || isOption(arg, kChangeTaxRate);
}

std::optional<CommandLine> parseProductCommandLine(const QStringList &args)
{
    if (std::none_of(args.cbegin(), args.cend(), isProductCommandArgument))
        return std::nullopt;
    // Looked for anywhere in the arguments, so `--import-products a.csv --change-tax-rate 8:0`
    // goes to the other parser, which refuses --import-products.
    if (std::any_of(args.cbegin(), args.cend(),
                    [](const QString &arg) { return isOption(arg, kChangeTaxRate); }))
        return parseChangeTaxRate(args);
    CommandLine c;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString name = isOption(arg, kImportProducts) ? kImportProducts
                             : isOption(arg, kMakeSheets)   ? kMakeSheets
                             : isOption(arg, kSheet)        ? kSheet
                                                            : QString();
        if (name.isEmpty())
            return invalidProducts(
                QStringLiteral("--import-products と一緒には使えない指定です: %1").arg(arg));
        QString value;
        // The argument is longer than the name only in the form with an equals sign: `--sheet=A`
        // has 9 characters against 7, and mid(8) gives `A`. `--sheet=` gives an empty value and
        // does not fall back to the next argument. In the other form the next argument is taken
        // whatever it looks like, and ++i keeps the loop from reading it again.
        if (arg.size() > name.size())
            value = arg.mid(name.size() + 1);
        else if (i + 1 < args.size())
            value = args.at(++i);
        if (value.isEmpty() && name == kSheet)
            return invalidProducts(QStringLiteral("--sheet の後にシートの名前がありません"));
        if (value.isEmpty())
            return invalidProducts(name == kImportProducts
                                       ? QStringLiteral("--import-products の後に商品リストの"
                                                        "ファイル名がありません")
                                       : QStringLiteral("--make-sheets の後にシートを書き出す"
                                                        "フォルダがありません"));
        (name == kImportProducts ? c.productList
         : name == kSheet        ? c.productSheet
                                 : c.sheetsDir) = value;
    }
    // Empty values were refused in the loop, so an empty productList means that the option was not
    // given. A stray --sheet is complained of first; what then remains is --make-sheets alone.
    if (c.productList.isEmpty() && !c.productSheet.isEmpty())
        return invalidProducts(QStringLiteral("--sheet は --import-products と一緒に使います"));
    if (c.productList.isEmpty())
        return invalidProducts(
            QStringLiteral("--make-sheets は --import-products と一緒に使います"));
    c.action = CommandLine::Action::ImportProducts;
    return c;
}

QString productCommandLineHelp()
{
    return QStringLiteral(
        "  shelflabels --import-products 商品リスト [--sheet シート] [--make-sheets フォルダ]\n"
        "                                商品リスト (CSV、タブ区切り、または表計算の .xlsx "
        ".xlsm .ods .xls)\n"
        "                                を商品マスタに取り込みます。表計算のファイルは "
        "--sheet のシートを、\n"
        "                                なければ見出しの分かる最初のシートを読みます。\n"
        "                                取り込めない行は行番号 (シートとセル) と理由を標準エラーに"
        "書きます。\n"
        "                                --make-sheets があれば、全商品をラベル 1 "
        "から並べたシートを\n"
        "                                フォルダに 商品リスト名-1.csv, -2.csv ... "
        "として書き出します。\n"
        "                                終了コード: 0 取り込んだ / 1 "
        "商品マスタまたはシートに書けない /\n"
        "                                2 "
        "商品リストを読めない、列が分からない、または指定の誤り\n"
        "  shelflabels --change-tax-rate 旧:新 [--dept 部門]\n"
        "                                商品マスタの税率 旧 の商品 (部門を指定すればその部門だけ) "
        "を\n"
        "                                税率 新 にし、税抜価格から税込価格を計算し直して印刷待ちに"
        "します。\n"
        "                                変えた件数を書きます。終了コード: 0 変更した / 1 "
        "商品マスタに書けない /\n"
        "                                2 指定の誤り\n");
}

namespace {

int importProducts(const CommandLine &command, QTextStream &out, QTextStream &err)
{
    OpenedList list = openProductList(command.productList, command.productSheet);
    if (!list.readable()) {
        err << list.problem() << Qt::endl;
        return kExitBadInput;
    }
    const ProductListFile &head = list.head.list;
    // The columns come from the header if it is recognised, else from a mapping remembered under
    // the key of the same header. Without either, the import ends before the master is opened.
    const std::optional<ColumnMapping> mapping =
        head.recognised ? head.recognised : rememberedMapping(headerKey(head.header()));
    if (!mapping) {
        err << QStringLiteral("「%1」の見出しから JAN などの列が分かりません。ウィンドウの"
                              "「商品リストの取り込み」で一度列を対応付けると、次からはここでも"
                              "使えます。")
                   .arg(command.productList)
            << Qt::endl;
        return kExitBadInput;
    }
    ImportListOptions options;
    options.onProblem = [&err](const QString &problem) { err << problem << Qt::endl; };
    // The products are kept only when sheets are to be made from them; otherwise report.products
    // is not read here.
    options.keepProducts = !command.sheetsDir.isEmpty();

    // The status is settled by the master and carried to the end, so sheets written successfully
    // do not hide a failed import.
    int status = kExitPrinted;
    const ProductSettings settings = loadProductSettings();
    ProductMaster master;
    bool usable = false;
    if (!settings.enabled) {
        err << QStringLiteral(
            "商品マスタを使わない設定のため、商品マスタには取り込みませんでした。")
            << Qt::endl;
    } else {
        const MasterOpenResult opened = master.open(settings.connection);
        if (!opened.message.isEmpty())
            err << opened.message << Qt::endl;
        usable = opened.usable();
    }
    // With no usable master the list is still read, with a null pointer in its place, so that its
    // problems are told and its products can go to the sheets.
    const ImportReport report =
        importProductList(usable ? &master : nullptr, list, *mapping, options);
    // Comes before the master's outcome, because a list that cannot be read is bad input whatever
    // the state of the master.
    if (!report.readProblem.isEmpty()) {
        err << report.readProblem << Qt::endl;
        return kExitBadInput;
    }
    if (!usable) {
        status = kExitProductsNotStored;
    } else if (!report.outcome.committed) {
        err << report.outcome.problem << Qt::endl;
        status = kExitProductsNotStored;
    } else {
        out << report.summary() << Qt::endl;
    }

    if (!command.sheetsDir.isEmpty()) {
        const QList<Product> &products = report.products;
        if (products.isEmpty()) {
            err << QStringLiteral("シートにする商品がありません。") << Qt::endl;
            return kExitProductsNotStored;
        }
        if (!QDir().mkpath(command.sheetsDir)) {
            err << QStringLiteral("フォルダ「%1」を作れません。").arg(command.sheetsDir)
                << Qt::endl;
            return kExitProductsNotStored;
        }
        LayoutPattern pattern;
        SheetGeometry geometry;
        loadPatternAsAtStart(pattern, geometry);
        // Only the last suffix is dropped: `list.v2.xlsx` becomes `list.v2.csv` in the chosen
        // folder, the name from which the numbered sheet files are derived.
        const QString name = QDir(command.sheetsDir)
                                 .filePath(QFileInfo(command.productList).completeBaseName()
                                           + QStringLiteral(".csv"));
        const SheetFilesOutcome sheets =
            writeSheetFiles(name, 1, products, pattern, settings.rounding, true);
        // A failure can come after some files were written, so the finished ones are listed before
        // the problem is told.
        for (const QString &path : sheets.written)
            out << QDir::toNativeSeparators(path) << Qt::endl;
        if (!sheets.problem.isEmpty()) {
            err << sheets.problem << Qt::endl;
            return kExitProductsNotStored;
        }
    }
    return status;
}

}  // namespace

int runImportProducts(const CommandLine &command, QTextStream &out, QTextStream &err)
{
    // The work is a function of its own, so its list and master are already destroyed, and their
    // memory given back, when the handler writes its message. Other exceptions are not caught
    // here.
    try {
        return importProducts(command, out, err);
    } catch (const std::bad_alloc &) {
        // Whatever was written is rolled back with the transaction the failure left open.
        err << QStringLiteral("メモリが足りないため、商品リストを取り込めませんでした。"
                              "商品マスタは元のままです。")
            << Qt::endl;
        return kExitProductsNotStored;
    }
}

namespace {

CommandLine parseChangeTaxRate(const QStringList &args)
{
    CommandLine c;
    bool rateGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString name = isOption(arg, kChangeTaxRate) ? kChangeTaxRate
                             : isOption(arg, kDepartment)  ? kDepartment
                                                           : QString();
        if (name.isEmpty())
            return invalidProducts(
                QStringLiteral("--change-tax-rate と一緒には使えない指定です: %1").arg(arg));
        QString value;
        if (arg.size() > name.size())
            value = arg.mid(name.size() + 1);
        else if (i + 1 < args.size())
            value = args.at(++i);
        if (name == kDepartment) {
            if (value.trimmed().isEmpty())
                return invalidProducts(QStringLiteral("--dept の後に部門コードがありません"));
            // Trimmed and kept as one code; unlike in a print job, a repeated --dept replaces the
            // earlier one.
            c.taxDepartment = value.trimmed();
            continue;
        }
        // Exactly two parts are accepted: `8:0` gives 8 and 0, while `8` and `8:0:10` leave both
        // rates empty and are refused with the text as given.
        const QStringList rates = value.split(u':');
        const std::optional<int> from =
            rates.size() == 2 ? parseTaxRate(rates.at(0)) : std::nullopt;
        const std::optional<int> to = rates.size() == 2 ? parseTaxRate(rates.at(1)) : std::nullopt;
        if (!from || !to)
            return invalidProducts(QStringLiteral("--change-tax-rate の後には「8:0」のように、"
                                                  "変える前と後の税率 (0〜100) を書きます: %1")
                                       .arg(value));
        c.taxRateFrom = *from;
        c.taxRateTo = *to;
        rateGiven = true;
    }
    // Reached when --dept took the tax option as its value, as in `--dept --change-tax-rate`: the
    // loop then ends without a rate.
    if (!rateGiven)
        return invalidProducts(QStringLiteral("--dept は --change-tax-rate と一緒に使います"));
    c.action = CommandLine::Action::ChangeTaxRate;
    return c;
}

}  // namespace

int runChangeTaxRate(const CommandLine &command, QTextStream &out, QTextStream &err)
{
    const ProductSettings settings = loadProductSettings();
    // Unlike an import, nothing is left to do without the master, so a disabled one ends the
    // command.
    if (!settings.enabled) {
        err << QStringLiteral("商品マスタを使わない設定のため、税率を変更できません。") << Qt::endl;
        return kExitProductsNotStored;
    }
    ProductMaster master;
    const MasterOpenResult opened = master.open(settings.connection);
    if (!opened.message.isEmpty())
        err << opened.message << Qt::endl;
    if (!opened.usable())
        return kExitProductsNotStored;
    const std::optional<qint64> changed = master.changeTaxRate(
        command.taxRateFrom, command.taxRateTo, command.taxDepartment, settings.rounding);
    // An empty result means failure, and the master's own error is told; a count of 0 is a value,
    // so a rate that no product has ends as success.
    if (!changed) {
        err << master.lastError() << Qt::endl;
        return kExitProductsNotStored;
    }
    out << taxRateChangeSummary(command.taxRateFrom, command.taxRateTo, command.taxDepartment,
                                *changed)
        << Qt::endl;
    return kExitPrinted;
}

}  // namespace shelflabels
