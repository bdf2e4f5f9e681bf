// Plain value types of the form library. Sizes and positions are in 96-DPI
// units throughout the model; only the Win32 peers scale them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pravik::ui {

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int Width = 0, Height = 0;
  bool operator==(const Size&) const = default;
};

// Margins around an aligned control, padding inside a container.
struct Spacing {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  static Spacing All(int v) { return {v, v, v, v}; }
  bool operator==(const Spacing&) const = default;
};

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class Alignment { Left, Right, Center };
enum class VerticalAlignment { Top, Center, Bottom };

// 0x00BBGGRR, or a system colour: kSystemColor | COLOR_xxx index.
using Color = uint32_t;
constexpr Color kSystemColor = 0xFF000000u;
constexpr Color kWhite = 0xFFFFFF, kBlack = 0x000000, kSilver = 0xC0C0C0, kGray = 0x808080;
constexpr Color kRed = 0x0000FF, kNavy = 0x800000;
constexpr Color kWindow = kSystemColor | 5, kWindowText = kSystemColor | 8;
constexpr Color kHighlight = kSystemColor | 13, kHighlightText = kSystemColor | 14;
constexpr Color kBtnFace = kSystemColor | 15, kBtnShadow = kSystemColor | 16;
constexpr Color kGrayText = kSystemColor | 17, kBtnText = kSystemColor | 18;

struct Font {
  std::string Name = "Tahoma";
  // Pixels at 96 DPI; negative means the character height without the
  // internal leading, as a font size in points gives it.
  int Height = -11;
  ui::Color Color = kWindowText;
  bool Bold = false;

  int Size() const;  // points
  void SetSize(int points);
  int PixelHeight() const { return Height < 0 ? -Height : Height; }
  bool operator==(const Font&) const = default;
};

enum class Cursor { Default, SizeWE, HandPoint };

// What a screen reader says a control is: what the system's own window
// class says, or a picture.
enum class AccessibleRole { Standard, Graphic };

// A window message as a form's Dispatch sees it.
struct Message {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

}  // namespace pravik::ui
