// missions-make-assets OUTDIR: writes the sample campaign's models (OUTDIR/models/*.glb) and
// pictures (OUTDIR/textures/*.png), the same bytes on every run. The committed content/ is
// its output: `missions-make-assets content` after a change here, and commit both.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "models.h"
#include "pictures.h"

namespace {

bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) std::cerr << "missions-make-assets: cannot write " << file.string() << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: missions-make-assets OUTDIR\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(root / "models", ec);
  std::filesystem::create_directories(root / "textures", ec);
  bool ok = true;
  const std::vector<tools::Picture> surfaces = tools::surfacePictures();
  // The models carry their own pictures; only the level surfaces stand alone, for scenery
  // drawn without a model.
  for (const tools::Picture& p : surfaces)
    if (p.name == "wall_concrete" || p.name == "floor_tiles")
      ok = write(root / "textures" / (p.name + ".png"), p.canvas.png()) && ok;
  for (const tools::Picture& p : tools::guiPictures())
    ok = write(root / "textures" / (p.name + ".png"), p.canvas.png()) && ok;
  for (const tools::ModelFile& m : tools::sampleModels(surfaces))
    ok = write(root / "models" / (m.name + ".glb"), m.bytes) && ok;
  return ok ? 0 : 1;
}
