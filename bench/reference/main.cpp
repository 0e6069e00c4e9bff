// The floor bench/startup.sh measures the program against: a plain Qt Widgets main window with a
// 16-row table of short texts, shown maximized like the program's main window, timed by the
// same probe.
#include "StartupProbe.h"
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TStartupProbe::InstallIfAsked();
  QMainWindow window;
  auto *table = new QTableWidget(16, 10);
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 0; column < table->columnCount(); ++column)
      table->setItem(row, column, new QTableWidgetItem(QString::number(row * 100 + column)));
  window.setCentralWidget(table);
  window.showMaximized();
  return app.exec();
}
