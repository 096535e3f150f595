#pragma once

struct AppContext;

// Reports the database's pending failure in a message box (critical icon, title "Ошибка"):
// "Ошибка при работе с базой данных: " and the error number, or that the database is busy.
// Takes the error.
void ReportDatabaseFailure(AppContext& ctx);
