// Register reads and writes and commands for the panel's USB printer. Each
// operation builds one request, runs one exchange and checks the reply. Alone,
// an operation looks the device up and opens it for itself; the operations
// made while a Batch lives share one lookup and one opening.
#pragma once
#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/usb/usb_exchange.h"
#include "common/usb/usb_frame.h"
#include "common/usb/usb_port.h"

namespace pravik::usb {

class TUsbPrnCmd {
 public:
  TUsbPrnCmd(UsbPrinterPort& port, const AnsiCodec& codec, std::string printerName)
      : port_(port), codec_(codec), printerName_(std::move(printerName)) {}

  // One operation of the caller's (a dialog's read, a save, a profile step):
  // its exchanges share the device lookup and the open device, which is
  // closed when the Batch ends. A Batch inside another one joins it.
  class Batch {
   public:
    explicit Batch(TUsbPrnCmd& printer);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    TUsbPrnCmd& printer_;
    bool outermost_;
  };

  // A read sets an integer output to 0 and a text output to empty before it
  // starts; either output may be absent. A read fails when its reply brings
  // fewer payload bytes than it announces.
  bool ReadInt(std::string_view name, int32_t* value = nullptr);
  bool ReadText(std::string_view name, std::string* text = nullptr);
  // Leaves `out` untouched on failure; on success copies as many bytes as
  // the low byte of the payload length says, at most out.size().
  bool ReadBytes(std::string_view name, std::span<uint8_t> out);

  bool WriteInt(std::string_view name, int32_t value);
  bool WriteText(std::string_view name, std::string_view text);
  bool WriteBytes(std::string_view name, std::span<const uint8_t> bytes);
  bool RunCommand(std::string_view name);
  bool RunSavingCommand(std::string_view name);

  // Whether a write of `text` to `name` fits the printer's request buffer
  // once the text is in the ANSI code page. A write that does not fit is
  // never sent and fails.
  bool TextFits(std::string_view name, std::string_view text) const;

  const AnsiCodec& Codec() const { return codec_; }

 private:
  struct Reply {
    std::array<uint8_t, kReplyCapacity> bytes;
    size_t count = 0;
  };
  Reply Send(const std::optional<RequestFrame>& frame);
  bool Read(std::string_view name, ValueKind kind, Reply& reply);
  bool Write(std::string_view name, ValueKind kind, std::span<const uint8_t> value);

  UsbPrinterPort& port_;
  const AnsiCodec& codec_;
  std::string printerName_;
  std::unique_ptr<ExchangeBatch> batch_;
};

}  // namespace pravik::usb
