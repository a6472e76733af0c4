#pragma once
// The product master's settings, kept apart from the pattern file data.txt: whether the master
// is used at all, which engine holds it, the shop's tax rounding, remembered column mappings.
// A password is never among them.

#include "products/ProductList.h"
#include "products/ProductMaster.h"
#include "products/TaxPrice.h"

#include <QString>
#include <optional>

namespace shelflabels {

struct ProductSettings {
    bool enabled = true;  // off: the master is neither read nor written
    MasterConnection connection;
    TaxRounding rounding = TaxRounding::Down;

    bool operator==(const ProductSettings &other) const;
};

// products.ini in the user's configuration folder.
QString productSettingsPath();
ProductSettings loadProductSettings();
// Empty on success, otherwise the reason in Japanese.
std::optional<QString> saveProductSettings(const ProductSettings &settings);

// The column mapping last chosen for a list with this header (see headerKey).
std::optional<ColumnMapping> rememberedMapping(const QString &headerKey);
void rememberMapping(const QString &headerKey, const ColumnMapping &mapping);

}  // namespace shelflabels
