/*
 * Finds the files of a driver package below a program folder and reads provider and model names
 * out of its INF files. LoadDriverCatalogue chains the steps: FindPackageFiles collects the INF
 * paths, ReadInfModels lists the models of the first one, and FamilyKey shortens each model to its
 * family. Nothing is cached, so every read of an INF parses it again.
 */
#include "common/driver_catalogue.h"

#include <algorithm>

#include "common/profile.h"
#include "common/text_file.h"

namespace pravik {
namespace {

// An unreadable file reads as an empty one: no sections, no keys.
Profile LoadProfile(FileSystem& fs, const AnsiCodec& codec, std::string_view path) {
  std::optional<std::string> bytes = fs.ReadAll(path);
  return Profile::Parse(bytes ? DecodeTextFile(*bytes, codec) : std::string());
}

std::string Provider(const Profile& inf) { return inf.Value("Version", "Provider"); }

}  // namespace

void FindPackageFiles(FileSystem& fs, std::string_view programFolder, std::string_view pattern,
                      std::vector<std::string>& list) {
  const std::string program(programFolder);
  // The program folder goes first, which decides the INF that LoadDriverCatalogue takes as
  // front().
  std::vector<std::string> folders{program};
  for (const FolderEntry& entry : fs.List(program + "*.*")) {
    if (entry.folder && entry.name != "." && entry.name != "..") folders.push_back(program + entry.name + "\\");
  }
  const size_t slash = pattern.rfind('\\');
  // List returns bare names, so the pattern's own folder has to be put back: "driver\*.inf" under
  // "C:\p\" gives "C:\p\driver\" plus the name.
  const std::string_view patternFolder = slash == std::string_view::npos ? "" : pattern.substr(0, slash + 1);
  for (const std::string& folder : folders) {
    for (const FolderEntry& entry : fs.List(folder + std::string(pattern))) {
      if (!entry.folder) list.push_back(folder + std::string(patternFolder) + entry.name);
    }
  }
}

std::string ReadInfProvider(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath) {
  return Provider(LoadProfile(fs, codec, infPath));
}

void ReadInfModels(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath, std::string_view decoration,
                   std::vector<std::string>& list) {
  const Profile inf = LoadProfile(fs, codec, infPath);
  // Provider "Foo" with ".NTx86" reads section "Foo.NTx86"; without a provider the section name is
  // the decoration alone.
  list = inf.KeyNames(Provider(inf) + std::string(decoration));
  for (std::string& name : list) {
    if (name.starts_with('"')) name.erase(0, 1);
    if (name.ends_with('"')) name.pop_back();
  }
}

// Without a space, find gives npos and substr keeps the whole name.
std::string FamilyKey(std::string_view model) { return std::string(model.substr(0, model.find(' '))); }

std::optional<DriverCatalogue> LoadDriverCatalogue(FileSystem& fs, const AnsiCodec& codec,
                                                   std::string_view programFolder) {
  std::vector<std::string> infFiles;
  FindPackageFiles(fs, programFolder, "driver\\*.inf", infFiles);
  // Only a missing INF gives nullopt; one that is unreadable or has no models gives a catalogue
  // with empty lists.
  if (infFiles.empty()) return std::nullopt;
  DriverCatalogue catalogue;
  ReadInfModels(fs, codec, infFiles.front(), kModelsX86, catalogue.models);
  for (const std::string& model : catalogue.models) {
    std::string family = FamilyKey(model);
    const std::string lower = AsciiLower(family);
    const bool known = std::any_of(catalogue.families.begin(), catalogue.families.end(),
                                   [&](const std::string& f) { return AsciiLower(f) == lower; });
    if (!known) catalogue.families.push_back(std::move(family));
  }
  return catalogue;
}

MessageText NoDriverPackageMessage(bool useEnglish) {
  if (useEnglish) {
    return {"Error",
            "The printer driver package was not found: there is no INF file in the \"driver\" folder beside this "
            "program."};
  }
  return {"错误", "未找到打印机驱动程序包：本程序所在文件夹的“driver”文件夹中没有 INF 文件。"};
}

}  // namespace pravik
