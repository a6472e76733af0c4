#pragma once
// The window's way to the product master: opened on first use with the saved settings, a
// problem reported once and the master then left alone for the session, the server password
// asked for when libpq has none and kept in memory only.

#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "sheet/LabelSheet.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Dialogs;

class ProductMasterSession {
public:
    // Asks for the server's password; empty when the user declines.
    using PasswordQuestion = std::function<std::optional<QString>(const QString &prompt)>;

    explicit ProductMasterSession(Dialogs &dialogs);
    ~ProductMasterSession();

    void setPasswordQuestion(PasswordQuestion ask) { m_askPassword = std::move(ask); }
    const ProductSettings &settings() const { return m_settings; }
    // New settings close the master; the next use opens it with them.
    void useSettings(const ProductSettings &settings);

    // The open master, or null while it is switched off or could not be opened.
    ProductMaster *master();

    // What the JAN box fills from: empty when the master is off, unusable or does not know it.
    std::optional<Product> lookup(const QString &jan);
    // Saving or printing the sheet: every label with a valid JAN updates its row. A failure is
    // reported (the labels themselves were saved or printed all the same).
    void recordLabels(const LabelSheet &sheet);

private:
    Dialogs &m_dialogs;
    ProductSettings m_settings;
    std::unique_ptr<ProductMaster> m_master;
    bool m_gaveUp = false;  // reported once; not tried again this session
    QString m_password;     // this session's, never written anywhere
    PasswordQuestion m_askPassword;
};
