#include "portwizard/captions.h"

#include <iterator>

namespace pravik::portwizard {
namespace {

constexpr CaptionRow kCaptions[] = {
    {"Form1", "安装打印机", "InstallPrinter"},
    {"Form1", "搜索到的打印机", "Printer Finded"},
    {"Form1", "安装打印机驱动", "Install &Driver"},
    {"Form1", "安装USB打印机", "Install &USB Printer"},
    {"Form1", "安装网络打印机", "Install &Network Printer"},
    {"Form1", "IP: ", "I&P: "},
    {"Form1", "型号: ", "&Model: "},
    {"Form1", "安装", "&Install"},
    {"Form1", "取消", "&Cancel"},
};
// Adding or removing a row must change this count.
static_assert(std::size(kCaptions) == 9);

}  // namespace

std::span<const CaptionRow> CaptionTable() { return kCaptions; }

}  // namespace pravik::portwizard
