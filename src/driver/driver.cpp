#include "driver/driver.h"

#include <cstring>

#include "frame/bytes.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"

namespace kx {

namespace {

void *NewGlobal(size_t size) {
    if (AllocationShouldFail()) return nullptr;
    return AllocGlobalBlock(size);
}

// A locked view of a global block, unlocked on every path out.
class Locked {
public:
    explicit Locked(void *handle)
        : p_(static_cast<unsigned char *>(LockGlobalBlock(handle))), lock_(p_ ? handle : nullptr) {}
    unsigned char *get() const { return p_; }

private:
    unsigned char *p_;
    Owner<void, UnlockGlobalBlock> lock_;
};

Module *LoadNamed(const char *driverModule) {
    if (!driverModule || !*driverModule) return nullptr;
    return LoadModule(driverModule);
}

}  // namespace

void *GetDriverCapabilities(const char *printerName, const char *driverModule,
                            uint16_t *countA, uint16_t *countB) {
    ModuleOwner library(LoadNamed(driverModule));
    if (!library) return nullptr;
    auto proc = FindEntryAs<KXFormDrvSupportCapabilitiesProc>(library.get(), "KXFormDrvSupportCapabilities");
    if (!proc) return nullptr;
    uint16_t a = 0, b = 0;
    if (!proc(printerName, 0, &a, &b)) return nullptr;
    size_t values = size_t{a} + b;
    GlobalBlockOwner block(NewGlobal((values ? values : 1) * sizeof(uint16_t)));
    if (!block) return nullptr;
    {
        Locked view(block.get());
        if (!view.get()) return nullptr;
        auto *lists = reinterpret_cast<uint16_t *>(view.get());
        if (!proc(printerName, 1, lists, lists + a)) return nullptr;
    }
    if (countA) *countA = a;
    if (countB) *countB = b;
    return block.release();
}

bool LayoutPrinterSpec(const PrinterSpecHeader &h, PrinterSpecLayout *l) {
    const int16_t counts[] = {h.list0Count, h.paper1Count, h.paper1NameSize, h.paper2Count,
                              h.paper2NameSize, h.list3Count, h.list7Count, h.list8Count,
                              h.text9Size, h.list10Count};
    for (int16_t c : counts) {
        if (c < 0) return false;
    }
    auto words = [](int16_t n) { return size_t(n) * 2; };
    size_t at = sizeof(PrinterSpecBlock);
    l->list0 = at; at += words(h.list0Count);
    l->value2 = at; at += 2;
    l->list3 = at; at += words(h.list3Count);
    l->value4 = at; at += 2;
    l->value5 = at; at += 2;
    l->resolutions = at; at += words(h.list7Count);
    l->list8 = at; at += words(h.list8Count);
    l->modelName = at; at += size_t(h.text9Size);
    l->list10 = at; at += words(h.list10Count);
    l->paperList1 = at; at += size_t(h.paper1Count) * sizeof(PaperSpec);
    l->paperNames1 = at; at += size_t(h.paper1Count) * size_t(h.paper1NameSize);
    l->paperList2 = at; at += size_t(h.paper2Count) * sizeof(PaperSpec);
    l->paperNames2 = at; at += size_t(h.paper2Count) * size_t(h.paper2NameSize);
    l->size = at;
    return true;
}

void PreparePrinterSpecBlock(unsigned char *block, const PrinterSpecHeader &h,
                             const PrinterSpecLayout &l) {
    const size_t targets[11] = {l.list0,      l.paperList1, l.value2,      l.list3,
                                l.value4,     l.value5,     l.paperList2,  l.resolutions,
                                l.list8,      l.modelName,  l.list10};
    for (int i = 0; i < 11; ++i) {
        unsigned char *p = block + targets[i];
        std::memcpy(block + i * sizeof(void *), &p, sizeof p);
    }
    // The records' storage follows the text without gaps, so it is written byte-wise.
    auto names = [&](size_t records, size_t buffers, int16_t count, int16_t nameSize) {
        for (int16_t i = 0; i < count; ++i) {
            char *name = reinterpret_cast<char *>(block + buffers + size_t(i) * size_t(nameSize));
            std::memcpy(block + records + size_t(i) * sizeof(PaperSpec) + offsetof(PaperSpec, name),
                        &name, sizeof name);
        }
    };
    names(l.paperList1, l.paperNames1, h.paper1Count, h.paper1NameSize);
    names(l.paperList2, l.paperNames2, h.paper2Count, h.paper2NameSize);
}

void *GetDriverPrinterSpec(const char *printerName, const char *driverModule, uint16_t specId,
                           PrinterSpecHeader *header) {
    ModuleOwner library(LoadNamed(driverModule));
    if (!library) return nullptr;
    auto proc = FindEntryAs<KXFormPrinterSpecProc>(library.get(), "KXFormPrinterSpec");
    if (!proc) return nullptr;
    PrinterSpecHeader h{};
    if (!proc(printerName, 0, specId, &h)) return nullptr;
    PrinterSpecLayout layout;
    if (!LayoutPrinterSpec(h, &layout)) return nullptr;
    GlobalBlockOwner block(NewGlobal(layout.size));
    if (!block) return nullptr;
    {
        Locked view(block.get());
        if (!view.get()) return nullptr;
        std::memset(view.get(), 0, layout.size);
        PreparePrinterSpecBlock(view.get(), h, layout);
        if (!proc(printerName, 1, specId, view.get())) return nullptr;
    }
    if (header) *header = h;
    return block.release();
}

bool ReadPrinterSpecFacts(const unsigned char *block, size_t blockSize,
                          const PrinterSpecHeader &h, PrinterSpecFacts *facts) {
    facts->modelName[0] = 0;
    facts->resolutions.clear();
    PrinterSpecLayout l;
    if (!block || !LayoutPrinterSpec(h, &l) || l.size > blockSize) return false;
    // The name ends at its terminator or its part's end; a longer one is cut.
    size_t n = 0;
    for (; n < size_t(h.text9Size) && n < 260 && block[l.modelName + n]; ++n)
        facts->modelName[n] = static_cast<char>(block[l.modelName + n]);
    facts->modelName[n] = 0;
    facts->resolutions.reserve(static_cast<size_t>(h.list7Count));
    for (int16_t i = 0; i < h.list7Count; ++i)
        facts->resolutions.push_back(GetI16(block + l.resolutions + 2 * size_t(i)));
    return true;
}

bool GetPrinterSpecFacts(const char *printerName, const char *driverModule, uint16_t specId,
                         PrinterSpecFacts *facts) {
    facts->modelName[0] = 0;
    facts->resolutions.clear();
    PrinterSpecHeader header{};
    GlobalBlockOwner block(GetDriverPrinterSpec(printerName, driverModule, specId, &header));
    if (!block) return false;
    Locked view(block.get());
    if (!view.get()) return false;
    return ReadPrinterSpecFacts(view.get(), GlobalBlockSize(block.get()), header, facts);
}

namespace {

// Copies a paper's name into a 66-byte field: from the block when the record still points
// into it (never past its name buffer's size nor the block's end), else from the driver's own
// text; cut to 65 characters.
void CopyPaperName(const unsigned char *block, size_t blockSize, size_t nameSize,
                   const char *name, char *out66) {
    std::memset(out66, 0, 66);
    if (!name) return;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
    size_t limit = 65;
    if (p >= block && p < block + blockSize) {
        size_t left = static_cast<size_t>(block + blockSize - p);
        if (left < limit) limit = left;
        if (nameSize < limit) limit = nameSize;
    } else if (p >= block && p <= block + blockSize) {
        return;  // at the very end of the block: an empty buffer
    }
    for (size_t i = 0; i < limit && p[i]; ++i) out66[i] = static_cast<char>(p[i]);
}

const PaperEntry kA4Entry = {1, 2100, 2970, 2100, 2970, 9, "A4 210 x 297 mm"};

}  // namespace

void *BuildPaperList(const char *printerName, const char *driverModule, uint16_t listSelector,
                     uint16_t *count, uint16_t specId) {
    auto fail = [] {
        LeaveReason(kMsgMemory);
        return nullptr;
    };
    GlobalBlockOwner table(NewGlobal(kMaxPaperEntries * sizeof(PaperEntry)));
    if (!table) return fail();
    uint16_t countA = 0, countB = 0;
    GlobalBlockOwner lists(GetDriverCapabilities(printerName, driverModule, &countA, &countB));
    if (!lists) return fail();
    uint16_t entries = 0;
    {
        Locked tableView(table.get());
        Locked listView(lists.get());
        if (!tableView.get() || !listView.get()) return fail();
        auto *rows = reinterpret_cast<PaperEntry *>(tableView.get());
        const auto *specIds = reinterpret_cast<const uint16_t *>(listView.get());
        for (uint16_t i = 0; i < countA; ++i) {
            if (specIds[i] != specId) continue;
            PrinterSpecHeader h{};
            GlobalBlockOwner specBlock(GetDriverPrinterSpec(printerName, driverModule, specId, &h));
            if (!specBlock) return fail();
            PrinterSpecLayout layout;
            LayoutPrinterSpec(h, &layout);
            Locked specView(specBlock.get());
            if (!specView.get()) return fail();
            size_t records = listSelector == 1 ? layout.paperList1 : layout.paperList2;
            int16_t papers = listSelector == 1 ? h.paper1Count : h.paper2Count;
            size_t nameSize = size_t(listSelector == 1 ? h.paper1NameSize : h.paper2NameSize);
            for (int16_t k = 0; k < papers && entries < kMaxPaperEntries; ++k) {
                PaperSpec paper;
                std::memcpy(&paper, specView.get() + records + size_t(k) * sizeof(PaperSpec), sizeof paper);
                if (i != 0) {
                    bool seen = false;
                    for (uint16_t r = 0; r < entries && !seen; ++r) seen = rows[r].paperId == paper.paperId;
                    if (seen) continue;
                }
                PaperEntry &row = rows[entries++];
                row.valid = 1;
                row.width = static_cast<uint16_t>(paper.width);
                row.length = static_cast<uint16_t>(paper.length);
                row.dimension3 = paper.dimension3;
                row.dimension4 = paper.dimension4;
                row.paperId = paper.paperId;
                CopyPaperName(specView.get(), layout.size, nameSize, paper.name, row.name);
            }
        }
        if (entries == 0) rows[entries++] = kA4Entry;
    }
    void *shrunk = ShrinkGlobalBlock(table.get(), size_t(entries) * sizeof(PaperEntry));
    if (!shrunk) return fail();
    table.release();
    if (count) *count = entries;
    return shrunk;
}

int GetDriverHelpFile(const char *printerName, const char *driverModule, char *out261) {
    if (!out261) return 0;
    ModuleOwner library(LoadNamed(driverModule));
    if (!library) return 0;
    auto proc = FindEntryAs<KXFormHelpFileProc>(library.get(), "KXFormHelpFile");
    if (!proc) return 0;
    std::memset(out261, 0, 261);
    proc(printerName, 0, out261);
    out261[260] = 0;
    return 1;
}

}  // namespace kx
