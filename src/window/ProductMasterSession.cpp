#include "window/ProductMasterSession.h"

#include "catalog/ProductSheets.h"
#include "view/Dialogs.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString kMasterTitle = QStringLiteral("商品マスタ");

}  // namespace

ProductMasterSession::ProductMasterSession(Dialogs &dialogs)
    : m_dialogs(dialogs), m_settings(loadProductSettings())
{
}

ProductMasterSession::~ProductMasterSession() = default;

void ProductMasterSession::useSettings(const ProductSettings &settings)
{
    m_settings = settings;
    m_master.reset();
    m_gaveUp = false;
}

ProductMaster *ProductMasterSession::master()
{
    if (!m_settings.enabled || m_gaveUp)
        return nullptr;
    if (m_master && m_master->isOpen())
        return m_master.get();
    m_master = std::make_unique<ProductMaster>();
    MasterConnection connection = m_settings.connection;
    connection.password = m_password;
    MasterOpenResult opened = m_master->open(connection);
    // A server that wants a password gets two tries per session, then the master rests.
    for (int attempt = 0; opened.status == MasterOpenStatus::PasswordNeeded && attempt < 2;
         ++attempt) {
        const std::optional<QString> password =
            m_askPassword ? m_askPassword(opened.message) : std::nullopt;
        if (!password)
            break;
        m_password = *password;
        connection.password = m_password;
        opened = m_master->open(connection);
    }
    if (!opened.message.isEmpty())
        m_dialogs.showMessage(opened.message, kMasterTitle,
                              opened.usable() ? MessageIcon::Information
                                              : MessageIcon::Exclamation);
    if (!opened.usable()) {
        m_master.reset();
        m_gaveUp = true;
        return nullptr;
    }
    return m_master.get();
}

std::optional<Product> ProductMasterSession::lookup(const QString &jan)
{
    if (!m_settings.enabled || !isValidJan(jan))
        return std::nullopt;
    // Typing creates no master: one that nothing has written yet knows no product.
    if (!m_master && m_settings.connection.engine == MasterEngine::SQLite
        && !QFileInfo::exists(m_settings.connection.sqlitePath.isEmpty()
                                  ? defaultMasterPath()
                                  : m_settings.connection.sqlitePath))
        return std::nullopt;
    ProductMaster *m = master();
    return m ? m->find(jan) : std::nullopt;
}

void ProductMasterSession::recordLabels(const LabelSheet &sheet)
{
    if (!m_settings.enabled)
        return;
    const QList<Product> labels = productsOnSheet(sheet);
    if (labels.isEmpty())
        return;
    ProductMaster *m = master();
    if (!m)
        return;
    if (!m->storeLabelTexts(labels, m_settings.rounding, QDateTime::currentMSecsSinceEpoch()))
        m_dialogs.showMessage(QStringLiteral("ラベルの内容を商品マスタに書き込めませんでした。\n%1")
                                  .arg(m->lastError()),
                              kMasterTitle, MessageIcon::Exclamation);
}
