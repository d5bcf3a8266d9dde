#pragma once

#include "RowValidator.h"

namespace admin {

// Rows of tbZyda (f_zybm, f_zymc): a code unique in the file and in the database, and a
// name of at most MaxEmployeeNameLength characters.
class EmployeeRowValidator : public RowValidator {
public:
    bool check(const QList<ImportRow>& rows, server::WorkTransaction& work, ImportKeys& keys,
               QList<RowIssue>& issues, QString& error) override;
};

} // namespace admin
