/*
 * Keeps one row of widgets for each missed alarm, filed in lines_ by ring number, and reports
 * choices through the callback given at construction. Answering does not itself remove a row: the
 * owner does that by calling Remove, which may happen inside the callback. Add, Remove and a timer
 * all end in Refresh, which rewrites the heading and the relative times from lines_ and the clock.
 */
#include "notifier/desktop/MissedAlarmsWindow.h"

#include <vector>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <velcore/Clock.h>
#include <velcore/DateText.h>

#include "notifier/core/RelativeTime.h"

namespace vel::notify {

MissedAlarmsWindow::MissedAlarmsWindow(Answer answer) : answer_(std::move(answer)) {
    setWindowTitle("Missed alarms");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    heading_ = new QLabel;
    heading_->setTextFormat(Qt::PlainText);
    QFont larger = heading_->font();
    larger.setBold(true);
    heading_->setFont(larger);
    lineBox_ = new QVBoxLayout;
    dismissAll_ = new QPushButton("Dismiss all");
    dismissAll_->setDefault(true);
    connect(dismissAll_, &QPushButton::clicked, this, [this] { DismissAll(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dismissAll_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    // The rows get a layout of their own, so that lines added later stay between the heading and
    // the button.
    layout->addLayout(lineBox_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(400);

    // Once a minute; the interval is in milliseconds.
    refresh_.setInterval(int(kSecondsPerMinute) * 1000);
    connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
    refresh_.start();
}

void MissedAlarmsWindow::Add(uint32_t ring, const AlarmEntry& alarm) {
    Line line;
    line.start = alarm.OccurrenceStart();
    const std::string time =
        alarm.record.timeText.empty() ? FormatTime(line.start) : alarm.record.timeText;
    // The date part never changes and is kept ready; Refresh appends the part that depends on the
    // clock.
    line.date = DayNameOfDate(line.start) + " " + FormatDate(line.start) + ", " + time;

    line.row = new QWidget;
    auto* text = new QLabel(QString::fromStdString(alarm.record.text));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    line.when = new QLabel;
    line.when->setTextFormat(Qt::PlainText);
    line.edit = new QPushButton("Edit");
    line.edit->setToolTip("Open the event in the calendar");
    connect(line.edit, &QPushButton::clicked, this,
            [this, ring] { answer_(ring, Notifier::Choice::kEdit); });
    auto* words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->addWidget(text);
    words->addWidget(line.when);
    auto* row = new QHBoxLayout(line.row);
    row->setContentsMargins(0, 4, 0, 4);
    // The stretch of 1 gives the spare width to the words, and Edit keeps its own size at the top
    // right.
    row->addLayout(words, 1);
    row->addWidget(line.edit, 0, Qt::AlignTop);
    // The layout makes the row a child of the window, which then owns it along with the labels and
    // button inside.
    lineBox_->addWidget(line.row);
    lines_[ring] = line;
    Refresh();
}

void MissedAlarmsWindow::Remove(uint32_t ring) {
    const auto line = lines_.find(ring);
    if (line == lines_.end()) {
        return;
    }
    // The line may be inside its own button's click.
    line->second.row->hide();
    // Deletes the labels and the button along with the row, so the Line that points to them is
    // erased and not used again.
    line->second.row->deleteLater();
    lines_.erase(line);
    Refresh();
}

void MissedAlarmsWindow::PressDismissAll() {
    dismissAll_->click();
}

void MissedAlarmsWindow::PressEdit(uint32_t ring) {
    const auto line = lines_.find(ring);
    // A ring whose line is already gone is passed over, so a caller may work through an older list
    // of numbers.
    if (line != lines_.end()) {
        line->second.edit->click();
    }
}

void MissedAlarmsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // With no lines left this sends nothing, so closing an emptied window is harmless.
    DismissAll();
}

void MissedAlarmsWindow::DismissAll() {
    // Each answer takes its line away.
    std::vector<uint32_t> rings;
    for (const auto& [ring, line] : lines_) {
        rings.push_back(ring);
    }
    // Walks the copied numbers, since Remove may erase from lines_ during each answer.
    for (const uint32_t ring : rings) {
        answer_(ring, Notifier::Choice::kDismiss);
    }
}

void MissedAlarmsWindow::Refresh() {
    const size_t n = lines_.size();
    // Only a count of 1 takes the singular: "1 missed alarm", but "0 missed alarms" and "2 missed
    // alarms".
    heading_->setText(QString::number(n) + (n == 1 ? " missed alarm" : " missed alarms"));
    // The clock is read once, so that all lines are measured from the same moment.
    const TimeValue now = GetNowSeconds();
    for (auto& [ring, line] : lines_) {
        line.when->setText(
            QString::fromStdString(line.date + " (" + RelativeTime(line.start, now) + ")"));
    }
}

}  // namespace vel::notify
