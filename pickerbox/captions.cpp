#include "pickerbox/captions.h"

#include <iterator>

namespace pravik::pickerbox {
namespace {

constexpr CaptionRow kCaptions[] = {
    {"frmSelectPrinter", "打印设置", "PrintConfig"},
    {"frmSelectPrinter", "选择打印机", "Select Printer"},
    {"frmSelectPrinter", "打开", "&OPEN"},
    {"frmSelectPrinter", "取消", "C&ancel"},
    {"frmSelectPrinter", "添加网络打印机", "Add &Network Printer"},
    {"frmSelectPrinter", "设备和打印机", "&Control Printers"},
};
static_assert(std::size(kCaptions) == 6);

}  // namespace

// The rows are static, so the span stays valid for the whole run.
std::span<const CaptionRow> CaptionTable() { return kCaptions; }

}  // namespace pravik::pickerbox
