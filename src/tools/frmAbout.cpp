/*
 * Builds the modal about box entirely in its constructor: icon, captions and one button in a grid.
 * The captions come from one lambda that also records them in lbl, where the layout code picks
 * them up by index. The button accepts the dialog, and nothing is returned beyond that result.
 */
#include "tools/frmAbout.h"

#include "app/Forms.h"
#include "tools/Version.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(Forms::frmAbout);
    setWindowTitle("О программе");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* img = new QLabel(this);
    img->setObjectName("img");
    img->setPixmap(ProgramIcon().pixmap(32, 32));

    // The index is both the slot in lbl and part of the object name: make(10, ...) fills lbl[10]
    // and names it "lbl(10)". It must stay below 12, the size of the array. Slots 0 and 6 to 9 are
    // not filled and stay null, so check before looping over the array.
    auto make = [this](int i, const QString& text, bool bold, Qt::Alignment align) {
        lbl[i] = new QLabel(text, this);
        lbl[i]->setObjectName(QString("lbl(%1)").arg(i));
        lbl[i]->setAlignment(align);
        if (bold) {
            QFont f = lbl[i]->font();
            f.setBold(true);
            lbl[i]->setFont(f);
        }
    };
    make(1, "Zelvano", true, Qt::AlignCenter);
    make(2, "Разработчик:", false, Qt::AlignLeft);
    make(3, "Команда Zelvano", false, Qt::AlignLeft);
    make(4, "г. Москва, Россия", false, Qt::AlignLeft);
    make(5,
         "Программа распространяется свободно. Вопросы и пожелания принимаются по телефону "
         "+7 (000) 000-00-00 и по электронной почте support@zelvano.example.",
         false, Qt::AlignLeft);
    lbl[5]->setWordWrap(true);
    make(10, "Версия: " + VersionText(), true, Qt::AlignCenter);
    make(11, "сборка: 2002 г.", true, Qt::AlignCenter);

    cmbOk = new QPushButton("Ok", this);
    cmbOk->setObjectName("cmbOk");
    QFont f = cmbOk->font();
    f.setBold(true);
    cmbOk->setFont(f);
    cmbOk->setDefault(true);
    connect(cmbOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(img, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lbl[1], 0, 1);
    grid->addWidget(lbl[2], 1, 1);
    grid->addWidget(lbl[3], 2, 1);
    grid->addWidget(lbl[4], 3, 1);
    grid->addWidget(lbl[5], 4, 0, 1, 2);
    grid->addWidget(lbl[10], 5, 0, 1, 2);
    grid->addWidget(lbl[11], 6, 0, 1, 2);
    grid->addWidget(cmbOk, 7, 0, 1, 2, Qt::AlignCenter);
    // A wrapped label can shrink to a narrow, tall column; the minimum width prevents that.
    lbl[5]->setMinimumWidth(320);
    // The layout now dictates the dialog's size, so longer captions enlarge it and the user cannot
    // resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
