// The driver package beside the program: its files, and the printer models
// and model families its INF file declares.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/text.h"

namespace pravik {

// Models sections: the wizard and the chooser read the 32-bit one whatever
// the processor; the installer and the remover the 64-bit one.
inline constexpr std::string_view kModelsX86 = ".NTx86";
inline constexpr std::string_view kModelsAmd64 = ".NTamd64";

// Appends the full path of every file matching `pattern` (which may start
// with a folder, "driver\\*.inf") in the program folder, then in each of its
// direct subfolders in listing order. programFolder ends with a backslash.
void FindPackageFiles(FileSystem& fs, std::string_view programFolder, std::string_view pattern,
                      std::vector<std::string>& list);

// Key "Provider" of section "Version"; empty when there is none.
std::string ReadInfProvider(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath);

// Replaces the list with the keys of section Provider + decoration, each
// without a leading and a trailing double quote.
void ReadInfModels(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath, std::string_view decoration,
                   std::vector<std::string>& list);

// A model's family: its name up to the first space.
std::string FamilyKey(std::string_view model);

struct DriverCatalogue {
  std::vector<std::string> models;    // in file order, repeats kept
  std::vector<std::string> families;  // ModelFamilies: distinct without regard to case, first spelling kept
};

// Reads the first INF file of the package's "driver" folders, with the
// 32-bit models section; nothing when the package holds no INF file at all.
std::optional<DriverCatalogue> LoadDriverCatalogue(FileSystem& fs, const AnsiCodec& codec,
                                                   std::string_view programFolder);

// The start-up error when LoadDriverCatalogue finds no INF file.
struct MessageText {
  std::string caption;
  std::string text;
};
MessageText NoDriverPackageMessage(bool useEnglish);

}  // namespace pravik
