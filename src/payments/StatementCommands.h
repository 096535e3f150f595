#pragma once

class AppContext;
class QWidget;

// "Документы" / "Загрузить выписку из банка...": asks for the file, imports it with a progress
// dialog, says what it brought (or why the file was refused: nothing is stored then) and offers
// to save the money that left an own account with no order of the journal as orders.
void ImportBankStatement(AppContext& ctx, QWidget* parent);
