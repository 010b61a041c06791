/*
 * Accepts an id only if it is non-empty and purely a-z, 0-9 or '-'.
 */
#include "shop/CatalogueFile.h"

bool CatalogueFile::IsItemId(const std::string& id) {
    if (id.empty())
        return false;
    for (const char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}
