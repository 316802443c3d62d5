#pragma once

// Start-up of the view kit: call once after the QApplication exists, before the first view.
//
//   QApplication app(argc, argv);
//   velto::kit::initialize();       // the symbol font

namespace velto::kit {

void initialize();

}  // namespace velto::kit
