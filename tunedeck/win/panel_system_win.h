#pragma once
#include "tunedeck/main_form.h"
#include "tunedeck/preview/win/wic_loader.h"
#include "common/usb/win/usb_port_win.h"

namespace pravik::tunedeck::win {

// The main window's surroundings on Windows.
class PanelSystemWin final : public PanelSystem {
 public:
  // formDpi: what the main form is scaled by once embedded (0: as it is).
  PanelSystemWin(std::string printerName, int formDpi);
  std::string DriverVersion() override;
  std::optional<uint16_t> FileVersionLast() override;
  void Embed(uintptr_t form, uint32_t host) override;
  void BringToFront(uint32_t host) override;
  void RunCommand(const std::string& commandLine) override;
  ToolFolders Tools() override;
  bool IsUsbPrinter(const std::string& printerName) override;
  const PictureLoader& Pictures() override { return pictures_; }

 private:
  std::string printerName_;
  int formDpi_;
  usb::win::UsbPrinterPortWin machineUsb_;
  // The presence check's enumeration waits off the window thread.
  usb::AwaitingPort usb_;
  WicPictureLoader platformPictures_;
  PictureFileLoader pictures_{&platformPictures_};
};

}  // namespace pravik::tunedeck::win
