#pragma once
// Help menu: the link log of the last transfer saved to a file, for a report.
class QWidget;

// Asks for a file and saves the last transfer's link log there; true when it was written. With
// no transfer logged yet, says so and asks nothing.
bool SaveLinkLog(QWidget *parent);
