/*
 * Shows a month calendar beside five radio buttons that move it to a date worked out by
 * CalendarDates. The constructor builds and connects the widgets, while onLoad fills in what
 * depends on the current day. Dates come from the context's clock, which is asked again at each
 * click, so a jump follows the day of the click and not the day of loading.
 */
#include "tools/frmCalendar.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Forms.h"
#include "tools/CalendarDates.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmCalendar::frmCalendar(AppContext& ctx)
    : ChildWindow(ctx, Forms::frmCalendar, {true, 0, 200, 8500, 4500}) {
    setWindowTitle("Календарь");
    mvCalendar = new QCalendarWidget(this);
    mvCalendar->setObjectName("mvCalendar");
    mvCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    mvCalendar->setFirstDayOfWeek(Qt::Monday);
    mvCalendar->setGridVisible(true);

    auto* fraM = new QWidget(this);
    fraM->setObjectName("fraM");
    // This text is only a placeholder until onLoad calls SelectDistrict.
    lbl[0] = new QLabel("Сейчас идет 1-й квартал.", fraM);
    lbl[0]->setObjectName("lbl(0)");
    lbl[0]->setAlignment(Qt::AlignCenter);

    auto* fra = new QGroupBox("Показать", fraM);
    fra->setObjectName("fra");
    auto* optLayout = new QVBoxLayout(fra);
    const char* captions[] = {"текущая дата", "начало года", "конец года", "начало квартала",
                              "конец квартала"};
    // The button's index is passed on as a CalendarDates::Option, so the captions must keep the
    // order of that enum: index 3 is "начало квартала" and QuarterStart.
    for (int i = 0; i < 5; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(captions[i]), fra);
        opt[i]->setObjectName(QString("opt(%1)").arg(i));
        optLayout->addWidget(opt[i]);
        // setChecked does not emit clicked, so the initial choice below moves nothing. A click on
        // the button already chosen does emit it and jumps again.
        connect(opt[i], &QRadioButton::clicked, this, [this, i] { optClick(i); });
    }
    opt[0]->setChecked(true);

    cmbOk = new QPushButton("Да", fraM);
    cmbOk->setObjectName("cmbOk");
    cmbOk->setDefault(true);
    connect(cmbOk, &QPushButton::clicked, this, [this] { unload(); });
    cmbHelp = new QPushButton("Справка", fraM);
    cmbHelp->setObjectName("cmbHelp");
    // A hidden widget takes no room in the layout.
    cmbHelp->hide();

    auto* right = new QVBoxLayout(fraM);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(lbl[0]);
    right->addWidget(fra);
    right->addStretch();
    right->addWidget(cmbOk);
    right->addWidget(cmbHelp);

    // The frame sits 60 twips right of the calendar and the window ends 60 twips after it.
    auto* layout = new QHBoxLayout(this);
    // 60 twips at 15 to the pixel are 4 pixels.
    layout->setContentsMargins(0, 0, 60 / TwipsPerPixel, 0);
    layout->setSpacing(60 / TwipsPerPixel);
    layout->addWidget(mvCalendar);
    layout->addWidget(fraM);
}

void frmCalendar::onLoad() {
    mvCalendar->setSelectedDate(m_ctx.clock->today());
    SelectDistrict();
}

void frmCalendar::SelectDistrict() {
    lbl[0]->setText(CalendarDates::quarterCaption(m_ctx.clock->today()));
}

void frmCalendar::optClick(int index) {
    const QDate date = CalendarDates::target(m_ctx.clock->today(), index);
    mvCalendar->setSelectedDate(date);
    // Brings the month into view even if the date was already selected and the user had paged away
    // from it.
    mvCalendar->setCurrentPage(date.year(), date.month());
}
