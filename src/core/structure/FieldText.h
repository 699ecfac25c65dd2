#pragma once

#include "core/db/Statement.h"

namespace vexa::structure {

// The text of a named column of the current row (empty for NULL).
inline QString fieldText(const db::Query& q, const char* name)
{
    return q.field(QLatin1String(name)).toString();
}

} // namespace vexa::structure
