#pragma once

struct AppContext;
struct DbError;

// Reports a database failure in a message box (critical icon, title "Ошибка"):
// "Ошибка при работе с базой данных: " and the error number, or that the database is busy.
void ReportDatabaseFailure(AppContext& ctx, const DbError& error);
