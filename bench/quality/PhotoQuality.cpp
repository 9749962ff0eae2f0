// How close the conversion comes to the downscaled photo, as mean CIEDE2000 over the
// sprite's pixels, beside Pillow's median cut (Debian's python3-pil) given the same
// downscale, without dithering. `--check` fails unless ours is closer, over the set of
// photos, at each size and colour count.
#include "bench/RenderedPhotos.h"
#include "kit/photo/ColorDifference.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPalette.h"
#include "kit/photo/PhotoPixelator.h"
#include "platform/graphics/Png.h"
#include "platform/photo/Photo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace dotloom;
namespace fs = std::filesystem;

// Debian's Python by its path: another python3 earlier on PATH may lack Pillow.
const char* const python = "/usr/bin/python3";

// Each job line names a source, a colour count and a result path; method=0 is Pillow's median cut,
// dither=0 turns dithering off, and the result is saved as RGB.
const char* const pillowScript = R"(import sys
from PIL import Image
for line in open(sys.argv[1]):
    source, colours, result = line.split()
    picture = Image.open(source).convert('RGB')
    picture.quantize(colors=int(colours), method=0, dither=0).convert('RGB').save(result)
)";

struct Photo {
    std::string name;
    platform::ImageRef image;
};

// Three decoded JPEGs, then the three rendered pictures at 640 × 480; any photo that fails to
// decode ends the program with status 2.
std::vector<Photo> photos() {
    std::vector<Photo> set;
    for (const char* name : {"chelsea", "coffee", "astronaut"}) {
        const fs::path path = fs::path(DOTLOOM_PHOTOS_DIR) / (std::string(name) + ".jpg");
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        const platform::PhotoDecodeResult decoded = platform::decodePhoto(bytes);
        if (!decoded.image) {
            std::cerr << path.string() << ": " << decoded.error << "\n";
            std::exit(2);
        }
        set.push_back({name, decoded.image});
    }
    for (const bench::RenderedPhoto& rendered : bench::renderedPhotos())
        set.push_back({rendered.name, bench::render(640, 480, rendered.colour)});
    return set;
}

CieLab labOf(const LinearPixel& p) {
    const PerceptualColor c =
        perceptualFromLinear(PerceptualSpace::cielab, {p.red, p.green, p.blue});
    // The components are scaled by 100, so a lightness of 0.5 becomes L* 50.
    return {c.lightness * 100.0, c.a * 100.0, c.b * 100.0};
}

// Each reference pixel is compared with the result's pixel at the same place; the result is read
// as BGRA, so p[2] is red.
double meanDifference(const LinearPicture& reference, const platform::Image& result) {
    double sum = 0;
    for (int64_t y = 0; y < reference.height; ++y)
        for (int64_t x = 0; x < reference.width; ++x) {
            const uint8_t* p = result.pixel(x, y);
            sum += ciede2000(labOf(reference.at(x, y)), cieLabOf(makeColor(p[2], p[1], p[0])));
        }
    return sum / double(reference.width * reference.height);
}

// Pixelates the given downscale in the chosen mapping space and scores it against that same
// downscale.
double ours(const LinearPicture& small, int colours, PerceptualSpace space) {
    PixelateOptions options;
    options.colors = colours;
    options.mapping.space = space;
    return meanDifference(small, *pixelatePhoto(small, options).image);
}

// The downscale as 8-bit sRGB, the picture Pillow is given.
platform::ImageRef eightBit(const LinearPicture& small) {
    // Each linear pixel becomes sRGB bytes in BGRA order, fully opaque, as the PNG encoder is
    // given them.
    std::vector<uint8_t> bgra;
    for (const LinearPixel& p : small.pixels) {
        const ColorComponents c = srgbColor({p.red, p.green, p.blue});
        bgra.insert(bgra.end(), {c.blue, c.green, c.red, 255});
    }
    return platform::Image::make(small.width, small.height, std::move(bgra));
}

struct Row {
    std::string photo;
    int side, colours;
    LinearPicture small;
    // pillow stays 0 until runPillow fills it in.
    double oklab, cielab, pillow = 0;
    std::string pillowResult;
};

// Writes the script, one PNG per row named by its index, and a job list, then runs Python once for
// every row and scores each result.
void runPillow(std::vector<Row>& rows, const fs::path& folder) {
    std::ofstream(folder / "quantize.py") << pillowScript;
    std::ofstream jobs(folder / "jobs.txt");
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string source = (folder / (std::to_string(i) + ".png")).string();
        const auto png = platform::encodePng(*eightBit(rows[i].small));
        std::ofstream(source, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        rows[i].pillowResult = (folder / (std::to_string(i) + "-pillow.png")).string();
        jobs << source << ' ' << rows[i].colours << ' ' << rows[i].pillowResult << '\n';
    }
    // Closed before the command runs, so the job list is fully written when Python reads it.
    jobs.close();
    // Paths are wrapped in single quotes so a space in them stays part of one shell argument.
    const std::string command = std::string(python) + " '" + (folder / "quantize.py").string() +
                                "' '" + (folder / "jobs.txt").string() + "'";
    // A nonzero exit status from the command ends the program with status 2.
    if (std::system(command.c_str()) != 0) {
        std::cerr << "Pillow did not run: install Debian's python3-pil (scripts/install-deps.sh)\n";
        std::exit(2);
    }
    for (Row& row : rows) {
        std::ifstream file(row.pillowResult, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        row.pillow = meanDifference(row.small, *platform::decodePng(bytes).image);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    std::vector<Row> rows;
    for (const Photo& photo : photos())
        for (int side : {32, 64}) {
            const LinearPicture small =
                downscalePhoto(PhotoPixels::of(*photo.image), {side, side}, PhotoFit::cover);
            for (int colours : {8, 16})
                rows.push_back({photo.name,
                                side,
                                colours,
                                small,
                                ours(small, colours, PerceptualSpace::oklab),
                                ours(small, colours, PerceptualSpace::cielab),
                                0,
                                {}});
        }
    // mkdtemp replaces the XXXXXX in place and returns null on failure.
    char folder[] = "/tmp/dotloom-quality-XXXXXX";
    if (!::mkdtemp(folder)) return 2;
    runPillow(rows, folder);
    // Removed only after runPillow has read and scored every result.
    fs::remove_all(folder);

    std::printf("Mean CIEDE2000 from the downscaled photo, no dithering (lower is closer)\n");
    std::printf("%-10s %7s %7s %11s %12s %18s\n", "photo", "size", "colours", "ours OKLab",
                "ours CIELAB", "Pillow median cut");
    for (const Row& r : rows)
        std::printf("%-10s %3dx%-3d %7d %11.2f %12.2f %18.2f\n", r.photo.c_str(), r.side, r.side,
                    r.colours, r.oklab, r.cielab, r.pillow);
    // The figure asked for: each size and colour count over the whole set of photos.
    int behind = 0;
    for (int side : {32, 64})
        for (int colours : {8, 16}) {
            // The sums hold OKLab, CIELAB and Pillow in that order; n counts the photos in the
            // set, six here.
            double sums[3] = {0, 0, 0}, n = 0;
            for (const Row& r : rows)
                if (r.side == side && r.colours == colours)
                    sums[0] += r.oklab, sums[1] += r.cielab, sums[2] += r.pillow, n += 1;
            std::printf("%-10s %3dx%-3d %7d %11.2f %12.2f %18.2f\n", "all", side, side, colours,
                        sums[0] / n, sums[1] / n, sums[2] / n);
            // A tie counts as behind, since ours must be strictly closer.
            behind += sums[0] >= sums[2];
        }
    // Only --check turns a loss into status 1; without it the program returns 0 once it gets this
    // far.
    if (check && behind > 0) {
        std::printf("%d of 4 sets converted in OKLab are not closer than median cut\n", behind);
        return 1;
    }
    return 0;
}
