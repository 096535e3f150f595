/*
 * Shows a failed database call to the user, taking the wording from Database::failureText.
 */
#include "reference/DatabaseFailure.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "data/Database.h"

void ReportDatabaseFailure(AppContext& ctx, const DbError& error) {
    ctx.dialogs->critical(QStringLiteral("Ошибка"), Database::failureText(error));
}
