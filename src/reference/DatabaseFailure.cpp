#include "reference/DatabaseFailure.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "data/DbResult.h"

void ReportDatabaseFailure(AppContext& ctx, const DbError& error) {
    ctx.dialogs->critical(QStringLiteral("Ошибка"),
                          QStringLiteral("Ошибка при работе с базой данных: ") +
                              QString::number(error.number));
}
