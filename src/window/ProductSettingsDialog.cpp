/*
 * Shows a ProductSettings value as widgets and builds a new one from them on request; nothing is
 * stored here. The constructor fills the widgets from the given settings, enableFields() greys out
 * whatever the two switches (master in use, server chosen) make irrelevant, and settings() reads
 * the widgets back over a copy of the starting value.
 */
#include "window/ProductSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shelflabels {

// The given settings are copied to m_start, so the caller's object is not needed afterwards and is
// not changed by the dialog.
ProductSettingsDialog::ProductSettingsDialog(const ProductSettings &settings, QWidget *parent)
    : QDialog(parent), m_start(settings)
{
    setObjectName(QStringLiteral("商品マスタの設定"));
    setWindowTitle(QStringLiteral("商品マスタの設定"));
    auto *layout = new QVBoxLayout(this);
    m_enabled = new QCheckBox(QStringLiteral("商品マスタを使う(&U)"), this);
    m_enabled->setObjectName(QStringLiteral("商品マスタを使う"));
    m_enabled->setChecked(settings.enabled);
    layout->addWidget(m_enabled);

    auto *where = new QGroupBox(QStringLiteral("保存先"), this);
    where->setObjectName(QStringLiteral("保存先"));
    auto *form = new QFormLayout(where);
    // Both radio buttons have the group box as parent, which makes them exclude each other:
    // checking one unchecks the other.
    m_sqlite = new QRadioButton(QStringLiteral("このパソコン(&L)"), where);
    m_postgres = new QRadioButton(QStringLiteral("PostgreSQL サーバー(&P)"), where);
    (settings.connection.engine == MasterEngine::PostgreSQL ? m_postgres : m_sqlite)
        ->setChecked(true);
    form->addRow(m_sqlite);
    form->addRow(m_postgres);
    m_host = new QLineEdit(settings.connection.host, where);
    m_port = new QSpinBox(where);
    // 0 leaves the port to libpq (PGPORT, or its default).
    m_port->setRange(0, 65535);
    // Shown in place of the number at the minimum of the range, here 0.
    m_port->setSpecialValueText(QStringLiteral("既定"));
    m_port->setValue(settings.connection.port);
    m_database = new QLineEdit(settings.connection.database, where);
    m_user = new QLineEdit(settings.connection.user, where);
    form->addRow(QStringLiteral("ホスト"), m_host);
    form->addRow(QStringLiteral("ポート"), m_port);
    form->addRow(QStringLiteral("データベース"), m_database);
    form->addRow(QStringLiteral("ユーザー"), m_user);
    form->addRow(new QLabel(QStringLiteral("パスワードは保存しません。~/.pgpass にあればそれを"
                                           "使い、なければ起動ごとに一度たずねます。"),
                            where));
    layout->addWidget(where);

    auto *tax = new QGroupBox(QStringLiteral("税込価格"), this);
    tax->setObjectName(QStringLiteral("税込価格"));
    auto *taxForm = new QFormLayout(tax);
    m_rounding = new QComboBox(tax);
    m_rounding->setObjectName(QStringLiteral("端数処理"));
    m_rounding->addItems(taxRoundingNames());
    // The list index stands for the enum value, here and in settings(), so taxRoundingNames() must
    // list the names in the order of TaxRounding.
    m_rounding->setCurrentIndex(int(settings.rounding));
    taxForm->addRow(QStringLiteral("1 円未満の端数"), m_rounding);
    layout->addWidget(tax);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_enabled, &QCheckBox::toggled, this, [this] { enableFields(); });
    // Watching one radio button is enough, as each switch between the two toggles it.
    connect(m_postgres, &QRadioButton::toggled, this, [this] { enableFields(); });
    // The signals were connected after the initial values were set, so the starting state has to
    // be applied by hand.
    enableFields();
}

void ProductSettingsDialog::enableFields()
{
    const bool on = m_enabled->isChecked();
    m_sqlite->setEnabled(on);
    m_postgres->setEnabled(on);
    // The server fields need both switches: with the master off they are grey even if PostgreSQL
    // is checked. Disabling keeps their contents, so settings() still returns the host and the
    // rest, and switching back shows them again.
    const bool server = on && m_postgres->isChecked();
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(m_host), static_cast<QWidget *>(m_port),
                       static_cast<QWidget *>(m_database), static_cast<QWidget *>(m_user)})
        w->setEnabled(server);
    m_rounding->setEnabled(on);
}

ProductSettings ProductSettingsDialog::settings() const
{
    // Starting from the original carries over any setting that has no widget here.
    ProductSettings s = m_start;
    s.enabled = m_enabled->isChecked();
    s.connection.engine = m_postgres->isChecked() ? MasterEngine::PostgreSQL : MasterEngine::SQLite;
    // Blanks around a pasted name are dropped: " shop " becomes "shop". The inner ones stay.
    s.connection.host = m_host->text().trimmed();
    s.connection.port = m_port->value();
    s.connection.database = m_database->text().trimmed();
    s.connection.user = m_user->text().trimmed();
    s.rounding = TaxRounding(m_rounding->currentIndex());
    return s;
}

}  // namespace shelflabels
