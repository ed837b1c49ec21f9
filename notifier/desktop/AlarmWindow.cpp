/*
 * Builds the window of one alarm and passes the user's decision to the answer callback given at
 * construction. A button click, a scripted press and the closing of the window all end in Choose,
 * which lets the first of them through and drops the rest. The callback may therefore hide the
 * window or schedule its deletion without a second answer following.
 */
#include "notifier/desktop/AlarmWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <velcore/DateText.h>

namespace vel::notify {

AlarmWindow::AlarmWindow(const AlarmEntry& alarm, int snoozeMinutes, Answer answer)
    : answer_(std::move(answer)) {
    setWindowTitle("Alarm - Velcore");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const TimeValue start = alarm.OccurrenceStart();
    // The event's own time text is shown as it stands; the formatted start time steps in where
    // that is empty.
    const std::string time =
        alarm.record.timeText.empty() ? FormatTime(start) : alarm.record.timeText;

    auto* text = new QLabel(QString::fromStdString(alarm.record.text));
    // Plain text keeps the label from reading an event text such as <b>Lunch</b> as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont larger = text->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    larger.setBold(true);
    text->setFont(larger);
    auto* when = new QLabel(
        QString::fromStdString(DayNameOfDate(start) + " " + FormatDate(start) + ", " + time));
    when->setTextFormat(Qt::PlainText);

    dismiss_ = new QPushButton("&Dismiss");
    snooze_ = new QPushButton("&Snooze");
    snooze_->setToolTip(QString("Ring again in %1 minutes").arg(snoozeMinutes));
    edit_ = new QPushButton("&Edit");
    edit_->setToolTip("Open the event in the calendar");
    dismiss_->setDefault(true);
    connect(dismiss_, &QPushButton::clicked, this, [this] { Choose(Notifier::Choice::kDismiss); });
    connect(snooze_, &QPushButton::clicked, this, [this] { Choose(Notifier::Choice::kSnooze); });
    connect(edit_, &QPushButton::clicked, this, [this] { Choose(Notifier::Choice::kEdit); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit_);
    buttons->addWidget(snooze_);
    buttons->addWidget(dismiss_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(when);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void AlarmWindow::Press(Notifier::Choice choice) {
    switch (choice) {
        case Notifier::Choice::kDismiss:
            dismiss_->click();
            return;
        case Notifier::Choice::kSnooze:
            snooze_->click();
            return;
        case Notifier::Choice::kEdit:
            edit_->click();
            return;
    }
}

// After a button has answered, closing still comes through here, but Choose then ignores the
// Dismiss.
void AlarmWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    Choose(Notifier::Choice::kDismiss);
}

void AlarmWindow::Choose(Notifier::Choice choice) {
    if (answered_) {
        return;
    }
    // Set before the callback runs, since that may come back into this window; set afterwards, a
    // nested call would answer twice.
    answered_ = true;
    answer_(choice);
}

}  // namespace vel::notify
