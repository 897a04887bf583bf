/*
 * Lets code that works on a CVisioShape read and write cell formulas in memory, so that a page
 * needs one bulk call instead of one call per cell. For reading, addresses are added, Read fetches
 * them, and the shapes handed out afterwards answer from the result. For writing, the shapes
 * handed out gather each formula put into them until Write sends them all. Shapes and cells share
 * ownership of the data, so they may outlive the object that handed them out.
 */
#include "standins/addons/drawing/held_shapes.h"

#include <type_traits>

#include "platform/com/dispatch_object.h"

using CellKey = std::tuple<short, short, short, short>;  // shape, section, row, column

struct PageCellsRead::Data {
    std::map<CellKey, std::u16string> formulas;
};

struct PageCellsWrite::Data {
    // cells[i] is the target of formulas[i]: the two must grow together. A cell set twice is
    // listed twice, in the order it was set.
    std::vector<VisioShapeCellAddress> cells;
    std::vector<CComBSTR> formulas;
};

namespace {

// A cell of a held shape: its formula read from what was read, or written into what is
// gathered.
class CHeldCell : public CDispatchObject {
public:
    // Each constructor sets just one of m_read and m_write, and refuses the access that the other
    // one serves.
    CHeldCell(std::shared_ptr<const PageCellsRead::Data> read, CellKey key)
        : m_read(std::move(read)), m_key(key) {
        AddProperty(
            u"Formula",
            [this](VARIANT* result) {
                // at() finds the key because CHeldShape checks for it before it makes a reading
                // cell.
                PutText(result, m_read->formulas.at(m_key));
                return S_OK;
            },
            [](const VARIANT&) { return E_ACCESSDENIED; });
    }
    CHeldCell(std::shared_ptr<PageCellsWrite::Data> write, CellKey key)
        : m_write(std::move(write)), m_key(key) {
        AddProperty(
            u"Formula", [](VARIANT*) { return E_ACCESSDENIED; },
            [this](const VARIANT& value) {
                std::u16string formula;
                const HRESULT hr = ArgText(value, formula);
                // A value that does not convert to text gathers nothing, and the caller gets the
                // error.
                if (SUCCEEDED(hr)) {
                    const auto [shape, section, row, column] = m_key;
                    m_write->cells.push_back(VisioShapeCellAddress{shape, section, row, column});
                    m_write->formulas.emplace_back(formula);
                }
                return hr;
            });
    }

private:
    std::shared_ptr<const PageCellsRead::Data> m_read;
    std::shared_ptr<PageCellsWrite::Data> m_write;
    CellKey m_key;
};

// Reads a cell address as CellsSRC takes it.
HRESULT AddressOf(DispatchArgs args, short shapeId, CellKey& key) {
    if (args.size() != 3) {
        return DISP_E_BADPARAMCOUNT;
    }
    short at[3] = {};
    for (int i = 0; i < 3; ++i) {
        LONG value = 0;
        // Checked before narrowing to short: 65536 would otherwise wrap to 0 and address another
        // cell.
        if (FAILED(ArgLong(args[i], value)) || value < -32768 || value > 32767) {
            return DISP_E_TYPEMISMATCH;
        }
        at[i] = static_cast<short>(value);
    }
    key = CellKey{shapeId, at[0], at[1], at[2]};
    return S_OK;
}

// A held shape, of what was read (its cells those read) or of what is to be written (every
// cell).
template <class Data>
class CHeldShape : public CDispatchObject {
public:
    CHeldShape(std::shared_ptr<Data> data, short shapeId) : m_data(std::move(data)) {
        AddIndexedProperty(
            u"CellsSRC", [this, shapeId](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
                CellKey key;
                const HRESULT hr = AddressOf(args, shapeId, key);
                if (FAILED(hr)) {
                    return hr;
                }
                // A const Data marks the reading kind, which can only answer for cells it fetched.
                // The writing kind takes every address, and a wrong one shows only when Write
                // reaches Visio.
                if constexpr (std::is_same_v<Data, const PageCellsRead::Data>) {
                    if (m_data->formulas.count(key) == 0) {
                        return FailCall(error, u"The shape has no such cell held", E_INVALIDARG);
                    }
                }
                CComPtr<IDispatch> cell;
                // Attach takes the pointer over without adding a reference.
                cell.Attach(new CHeldCell(m_data, key));
                PutObject(result, cell.get());
                return S_OK;
            });
    }

private:
    std::shared_ptr<Data> m_data;
};

template <class Data>
CVisioShape HeldShape(std::shared_ptr<Data> data, short shapeId) {
    CVisioShape shape;
    shape.Attach(new CHeldShape<Data>(std::move(data), shapeId));
    return shape;
}

}  // namespace

PageCellsRead::PageCellsRead() : m_data(std::make_shared<Data>()) {}

void PageCellsRead::Add(short shapeId, std::span<const VisioCellAddress> cells) {
    for (const VisioCellAddress& c : cells) {
        m_cells.push_back(VisioShapeCellAddress{shapeId, c.section, c.row, c.column});
    }
}

HRESULT PageCellsRead::Read(const CVisioPage& page) {
    // Shapes handed out before keep what they held; the new formulas are held anew.
    m_data = std::make_shared<Data>();
    // Nothing to fetch makes no call; S_FALSE still counts as success under SUCCEEDED.
    if (m_cells.empty()) {
        return S_FALSE;
    }
    std::vector<CComBSTR> formulas;
    const HRESULT hr = page.GetFormulas(m_cells, formulas);
    // The data was already replaced, so after a failure the shapes handed out hold no cells.
    if (FAILED(hr)) {
        return hr;
    }
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const VisioShapeCellAddress& c = m_cells[i];
        // The cells come shape by shape in the order of their numbers: most go at the end.
        m_data->formulas.insert_or_assign(m_data->formulas.end(),
                                          CellKey{c.shapeId, c.section, c.row, c.column},
                                          std::u16string(formulas[i].view()));
    }
    return hr;
}

// Call it after Read: a shape taken earlier stays with the data of that time. The const in the
// pointer's type selects the reading kind of shape.
CVisioShape PageCellsRead::Shape(short shapeId) const {
    return HeldShape(std::shared_ptr<const Data>(m_data), shapeId);
}

PageCellsWrite::PageCellsWrite() : m_data(std::make_shared<Data>()) {}

CVisioShape PageCellsWrite::Shape(short shapeId) const {
    return HeldShape(m_data, shapeId);
}

bool PageCellsWrite::empty() const {
    return m_data->cells.empty();
}

bool PageCellsWrite::Write(const CVisioPage& page) {
    Data gathered;
    // Swaps the contents, not the pointer, so shapes already handed out go on gathering, now for
    // the next Write.
    std::swap(gathered, *m_data);
    if (gathered.cells.empty() || SUCCEEDED(page.SetFormulas(gathered.cells, gathered.formulas))) {
        return true;
    }
    // One at a time, as each would have been written into the live shape.
    CVisioShapes shapes;
    page.Shapes(shapes);
    // Each live shape is looked up once, however many of its cells were gathered.
    std::map<short, CVisioShape> live;
    for (std::size_t i = 0; i < gathered.cells.size(); ++i) {
        const VisioShapeCellAddress& c = gathered.cells[i];
        auto it = live.find(c.shapeId);
        if (it == live.end()) {
            CVisioShape shape;
            // Number 0 stands for the page's own sheet, which is fetched from the page and not
            // from its shapes.
            if (c.shapeId == 0) {
                page.PageSheet(shape);
            } else {
                shapes.ItemFromID(c.shapeId, shape);
            }
            it = live.emplace(c.shapeId, std::move(shape)).first;
        }
        CVisioCell cell;
        it->second.CellsSRC(c.section, c.row, c.column, cell);
        // A cell that could not be reached is passed over so that the rest are still written.
        if (cell.IsSet()) {
            cell.putFormula(gathered.formulas[i]);
        }
    }
    // False says that the bulk call failed, even if every single write then went through.
    return false;
}
