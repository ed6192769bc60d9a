// orvex-fonte-sem-hinting ENTRADA.ttf SAIDA.ttf FAMILIA NOVA [ULTIMO]
//
// Copies a TrueType font without its hinting: the font and control-value programs (fpgm,
// prep, cvt), the tables measured from the hinted glyphs (hdmx, LTSH, VDMX) and every glyph's
// own instructions. The outlines (points, flags, contours, components), the metrics and every
// other table stay byte for byte what they were; so do the character maps, unless ULTIMO (a
// character, in hexadecimal, up to 7FF0) is given: then the one character map is a flat table
// of the characters from U+0000 to ULTIMO, each with the glyph the font's Unicode map gives it.
// In the names the family FAMILIA becomes NOVA (family, full and typographic family names, so
// that the copy is asked for by a name of its own and never taken for the installed face); the
// PostScript name stays, and so does the name a PDF gives the font it embeds.
//
// Why: the PDF writer reads each glyph it embeds at the size of the em with hinting on, so
// FreeType runs the hinting programs of a hinted face for every glyph of every PDF. The
// reports draw unhinted everywhere (screen, printer, PDF), so the hints do nothing for them.
// And for the text it embeds the writer looks up every character of the basic plane in the
// face's map, once per face and PDF: a flat table answers each in a third of the time of the
// segmented and grouped maps fonts carry.
//
// Exits 1 with a message when the file is not a TrueType font it can read (a collection, a
// CFF font, a table out of the file's bounds).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t U16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("read past the end of a table");
    return uint16_t(b[at] << 8 | b[at + 1]);
}
uint32_t U32(const Bytes& b, size_t at) { return uint32_t(U16(b, at)) << 16 | U16(b, at + 2); }
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v >> 16));
    Put16(b, at + 2, uint16_t(v));
}
void Append16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Append32(Bytes& b, uint32_t v) {
    Append16(b, uint16_t(v >> 16));
    Append16(b, uint16_t(v));
}

uint32_t Checksum(const Bytes& b) {
    uint32_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | (i + k < b.size() ? b[i + k] : 0);
        sum += v;
    }
    return sum;
}

// A simple glyph without its instructions: the instruction length becomes 0.
Bytes SimpleGlyph(const Bytes& g) {
    const int contours = int16_t(U16(g, 0));
    const size_t lengthAt = 10 + 2 * size_t(contours);
    const size_t instructions = U16(g, lengthAt);
    const size_t rest = lengthAt + 2 + instructions;
    if (rest > g.size()) throw std::runtime_error("a glyph's instructions run past the glyph");
    Bytes out(g.begin(), g.begin() + long(lengthAt));
    Append16(out, 0);
    out.insert(out.end(), g.begin() + long(rest), g.end());
    return out;
}

// A composite glyph without its instructions: no component says that they follow.
Bytes CompositeGlyph(const Bytes& g) {
    constexpr uint16_t kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020,
                       kHaveXYScale = 0x0040, kHaveTwoByTwo = 0x0080, kHaveInstructions = 0x0100;
    Bytes out(g.begin(), g.begin() + 10);
    size_t at = 10;
    uint16_t flags = 0;
    do {
        flags = U16(g, at);
        size_t size = 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale) size += 2;
        else if (flags & kHaveXYScale) size += 4;
        else if (flags & kHaveTwoByTwo) size += 8;
        if (at + size > g.size()) throw std::runtime_error("a component runs past its glyph");
        const size_t start = out.size();
        out.insert(out.end(), g.begin() + long(at), g.begin() + long(at + size));
        Put16(out, start, uint16_t(flags & ~kHaveInstructions));
        at += size;
    } while (flags & kMoreComponents);
    return out;
}

// The name table with `from` replaced by `to` in the family names (1, 4, 16, 18, 21), in the
// Unicode and Windows records (UTF-16BE) and the Macintosh Roman ones (ASCII names).
Bytes Renamed(const Bytes& name, const std::string& from, const std::string& to) {
    const uint16_t format = U16(name, 0), count = U16(name, 2), storage = U16(name, 4);
    if (format != 0) throw std::runtime_error("a name table of format 1");
    auto isFamily = [](uint16_t id) { return id == 1 || id == 4 || id == 16 || id == 18 || id == 21; };
    Bytes records, strings;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t rec = 6 + 12 * size_t(i);
        const uint16_t platform = U16(name, rec), id = U16(name, rec + 6);
        const size_t length = U16(name, rec + 8), offset = storage + size_t(U16(name, rec + 10));
        if (offset + length > name.size()) throw std::runtime_error("a name out of the name table");
        Bytes text(name.begin() + long(offset), name.begin() + long(offset + length));
        if (isFamily(id) && (platform == 0 || platform == 1 || platform == 3)) {
            const bool wide = platform != 1;
            auto encode = [wide](const std::string& s) {
                Bytes b;
                for (char c : s) {
                    if (wide) b.push_back(0);
                    b.push_back(uint8_t(c));
                }
                return b;
            };
            const Bytes a = encode(from), b = encode(to);
            auto hit = std::search(text.begin(), text.end(), a.begin(), a.end());
            if (hit != text.end() && (hit - text.begin()) % (wide ? 2 : 1) == 0) {
                const long at = hit - text.begin();
                text.erase(text.begin() + at, text.begin() + at + long(a.size()));
                text.insert(text.begin() + at, b.begin(), b.end());
            }
        }
        records.insert(records.end(), name.begin() + long(rec), name.begin() + long(rec + 8));
        Append16(records, uint16_t(text.size()));
        Append16(records, uint16_t(strings.size()));
        strings.insert(strings.end(), text.begin(), text.end());
    }
    Bytes out;
    Append16(out, 0);
    Append16(out, count);
    Append16(out, uint16_t(6 + records.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// The Unicode character map (platform 3, encoding 10 or 1; format 12 or 4): each character the
// font maps, with its glyph.
std::map<uint32_t, uint16_t> UnicodeMap(const Bytes& cmap) {
    const uint16_t count = U16(cmap, 2);
    size_t at = 0;
    for (const uint16_t encoding : {uint16_t(10), uint16_t(1)})
        for (uint16_t i = 0; i < count && !at; ++i) {
            const size_t rec = 4 + 8 * size_t(i);
            if (U16(cmap, rec) == 3 && U16(cmap, rec + 2) == encoding) at = U32(cmap, rec + 4);
        }
    if (!at) throw std::runtime_error("no Unicode character map");
    std::map<uint32_t, uint16_t> map;
    const uint16_t format = U16(cmap, at);
    if (format == 12) {
        const uint32_t groups = U32(cmap, at + 12);
        for (uint32_t g = 0; g < groups; ++g) {
            const size_t rec = at + 16 + 12 * size_t(g);
            const uint32_t first = U32(cmap, rec), last = U32(cmap, rec + 4), glyph = U32(cmap, rec + 8);
            if (last < first || last > 0x10FFFF) throw std::runtime_error("a character map group out of order");
            for (uint32_t c = first; c <= last; ++c) map[c] = uint16_t(glyph + (c - first));
        }
    } else if (format == 4) {
        const size_t segments = U16(cmap, at + 6) / 2;
        const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                     offsets = deltas + 2 * segments;
        for (size_t s = 0; s < segments; ++s) {
            const uint32_t first = U16(cmap, starts + 2 * s), last = U16(cmap, ends + 2 * s);
            const uint16_t delta = U16(cmap, deltas + 2 * s), offset = U16(cmap, offsets + 2 * s);
            for (uint32_t c = first; c <= last && c < 0xFFFF; ++c) {
                uint16_t glyph = offset == 0 ? uint16_t(c + delta) : U16(cmap, offsets + 2 * s + offset + 2 * (c - first));
                if (offset != 0 && glyph != 0) glyph = uint16_t(glyph + delta);
                if (glyph != 0) map[c] = glyph;
            }
        }
    } else {
        throw std::runtime_error("a Unicode character map of format " + std::to_string(format));
    }
    return map;
}

// The characters from U+0000 to `last` alone, as one table of format 6 (a glyph per character
// of one range) for both Unicode platforms.
Bytes MapUpTo(const std::map<uint32_t, uint16_t>& map, uint32_t last) {
    Bytes t;
    Append16(t, 6);
    Append16(t, uint16_t(10 + 2 * (last + 1)));
    Append16(t, 0);  // language
    Append16(t, 0);  // first character
    Append16(t, uint16_t(last + 1));
    for (uint32_t c = 0; c <= last; ++c) {
        const auto hit = map.find(c);
        Append16(t, hit == map.end() ? 0 : hit->second);
    }
    Bytes cmap;
    Append16(cmap, 0);
    Append16(cmap, 2);
    for (const uint16_t platform : {uint16_t(0), uint16_t(3)}) {
        Append16(cmap, platform);
        Append16(cmap, platform == 0 ? 3 : 1);
        Append32(cmap, 4 + 8 * 2);
    }
    cmap.insert(cmap.end(), t.begin(), t.end());
    return cmap;
}

Bytes Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes WithoutHinting(const Bytes& font, const std::string& family, const std::string& newFamily, uint32_t lastCharacter) {
    const uint32_t version = U32(font, 0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
        throw std::runtime_error("not a TrueType font with glyph outlines");
    const uint16_t count = U16(font, 4);
    std::map<std::string, Bytes> tables;  // by tag, in the directory's order (sorted)
    for (uint16_t i = 0; i < count; ++i) {
        const size_t rec = 12 + 16 * size_t(i);
        const std::string tag(font.begin() + long(rec), font.begin() + long(rec + 4));
        const uint32_t offset = U32(font, rec + 8), length = U32(font, rec + 12);
        if (size_t(offset) + length > font.size()) throw std::runtime_error("table " + tag + " out of the file");
        tables[tag] = Bytes(font.begin() + long(offset), font.begin() + long(offset + length));
    }
    for (const char* tag : {"head", "maxp", "loca", "glyf", "name"})
        if (!tables.count(tag)) throw std::runtime_error(std::string("no ") + tag + " table");
    for (const char* tag : {"fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX"}) tables.erase(tag);

    tables["name"] = Renamed(tables["name"], family, newFamily);
    if (lastCharacter) {
        if (!tables.count("cmap")) throw std::runtime_error("no cmap table");
        tables["cmap"] = MapUpTo(UnicodeMap(tables["cmap"]), lastCharacter);
    }

    Bytes& head = tables["head"];
    Bytes& maxp = tables["maxp"];
    const bool longLoca = U16(head, 50) == 1;
    const size_t glyphs = U16(maxp, 4);
    const Bytes& loca = tables["loca"];
    const Bytes& glyf = tables["glyf"];
    auto offsetOf = [&](size_t i) -> size_t { return longLoca ? U32(loca, 4 * i) : size_t(U16(loca, 2 * i)) * 2; };

    Bytes newGlyf, newLoca;
    for (size_t i = 0; i < glyphs; ++i) {
        Append32(newLoca, uint32_t(newGlyf.size()));
        const size_t from = offsetOf(i), to = offsetOf(i + 1);
        if (to < from || to > glyf.size()) throw std::runtime_error("glyph " + std::to_string(i) + " out of glyf");
        if (to == from) continue;  // no outline (a space)
        const Bytes g(glyf.begin() + long(from), glyf.begin() + long(to));
        const Bytes plain = int16_t(U16(g, 0)) >= 0 ? SimpleGlyph(g) : CompositeGlyph(g);
        newGlyf.insert(newGlyf.end(), plain.begin(), plain.end());
        while (newGlyf.size() % 4) newGlyf.push_back(0);
    }
    Append32(newLoca, uint32_t(newGlyf.size()));
    tables["glyf"] = std::move(newGlyf);
    tables["loca"] = std::move(newLoca);
    Put16(head, 50, 1);  // the offsets are now 32 bits
    if (U32(maxp, 0) == 0x00010000 && maxp.size() >= 32) {
        // No twilight zone, storage, functions, instructions or stack are needed any more.
        Put16(maxp, 14, 1);  // maxZones
        for (size_t at : {16, 18, 20, 22, 24, 26}) Put16(maxp, at, 0);
    }
    Put32(head, 8, 0);  // checkSumAdjustment, written once the file is whole

    // The file: the directory, then the tables in the same order, each on 4 bytes.
    Bytes out;
    const uint16_t n = uint16_t(tables.size());
    uint16_t power = 1, log2 = 0;
    while (power * 2 <= n) power *= 2, ++log2;
    Append32(out, version);
    Append16(out, n);
    Append16(out, uint16_t(power * 16));
    Append16(out, log2);
    Append16(out, uint16_t(n * 16 - power * 16));
    size_t offset = 12 + 16 * size_t(n);
    size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        out.insert(out.end(), tag.begin(), tag.end());
        Append32(out, Checksum(data));
        Append32(out, uint32_t(offset));
        Append32(out, uint32_t(data.size()));
        if (tag == "head") headAt = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
        out.insert(out.end(), data.begin(), data.end());
        while (out.size() % 4) out.push_back(0);
    }
    Put32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s ENTRADA.ttf SAIDA.ttf FAMILIA NOVA\n", argv[0]);
        return 2;
    }
    try {
        uint32_t last = 0;
        if (argc == 6) {
            char* end = nullptr;
            last = uint32_t(std::strtoul(argv[5], &end, 16));
            if (*argv[5] == 0 || *end != 0 || last == 0 || last > 0x7FF0) throw std::runtime_error(std::string("not a last character: ") + argv[5]);
        }
        const Bytes out = WithoutHinting(Read(argv[1]), argv[3], argv[4], last);
        std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!f.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], e.what());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
