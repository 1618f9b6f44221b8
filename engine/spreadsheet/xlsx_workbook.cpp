// Zipped XML workbooks: the package relationships lead to the workbook part, its relationships
// to the sheets and the shared string table. Only what cell texts need is read: shared and
// inline strings, numbers, booleans, formula results; styles and number formats are not, so a
// date comes out as its serial number.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/cell_text.hpp"
#include "engine/spreadsheet/workbook_source.hpp"
#include "engine/spreadsheet/xlsx_package.hpp"

namespace alder::detail {

namespace {

// The largest sheet the format allows.
constexpr long kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The relationships file of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPart(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  // A part at the root has no folder to keep: "workbook.xml" -> "_rels/workbook.xml.rels".
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) +
         ".rels";
}

// An attribute by local name whatever its prefix ("r:id" as well as "rel:id").
pugi::xml_attribute AttributeByLocalName(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    const std::string_view name = attribute.name();
    const std::size_t colon = name.find(':');
    // The whole local name has to match, so looking for "id" on a sheet element passes over its
    // "sheetId".
    if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local)
      return attribute;
  }
  // An empty attribute reads as "", so callers can take its value without a check.
  return {};
}

// The text of a shared or inline string: a plain <t>, or the <t> of every rich-text run.
// Phonetic runs (<rPh>) are readings, not part of the text.
std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = child.name();
    if (name == "t") {
      text += child.text().get();
    } else if (name == "r") {
      text += child.child("t").text().get();
    }
  }
  return text;
}

struct Relationship {
  std::string type;
  std::string part;  // resolved; empty when the target leaves the archive or is external
};

// The constructor follows the package relationships to the workbook part, then that part's
// relationships to the sheet list and the shared strings. Sheet parts are only noted there and are
// parsed in ReadSheet. _names and _sheetParts are filled in step and share one index.
class XlsxWorkbook final : public WorkbookSource {
 public:
  XlsxWorkbook(const std::string& path, const SpreadsheetLimits& limits)
      : _package(path, limits), _limits(limits) {
    std::string workbookPart;
    for (const auto& [id, relationship] : ReadRelationships("")) {
      // Only the end of the type is compared, because the strict and transitional forms of the
      // format use different prefixes.
      if (EndsWith(relationship.type, "/officeDocument") && !relationship.part.empty()) {
        workbookPart = relationship.part;
        break;
      }
    }
    if (workbookPart.empty()) throw FormatException("Workbook has no workbook part: " + path);

    const auto relationships = ReadRelationships(workbookPart);
    pugi::xml_document workbook;
    Parse(workbookPart, workbook);
    for (pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
      const auto found = relationships.find(AttributeByLocalName(sheet, "id").value());
      _names.emplace_back(sheet.attribute("name").value());
      // A sheet without a usable part still takes its slot, which keeps the indexes aligned and
      // lets the other sheets be read; ReadSheet reports the empty part.
      _sheetParts.push_back(found == relationships.end() ? std::string() : found->second.part);
    }
    for (const auto& [id, relationship] : relationships) {
      if (EndsWith(relationship.type, "/sharedStrings") && !relationship.part.empty()) {
        // Loaded before any sheet is read, since cells hold only indexes into this table. Without
        // such a part the table stays empty and a cell of type "s" fails.
        ReadSharedStrings(relationship.part);
        break;
      }
    }
  }

  const std::vector<std::string>& SheetNames() const override { return _names; }

  SheetGrid ReadSheet(int index) override {
    const std::string& name = _names.at(static_cast<std::size_t>(index));
    const std::string& part = _sheetParts.at(static_cast<std::size_t>(index));
    const auto fail = [&](const std::string& why) {
      return FormatException("Sheet '" + name + "' cannot be read (" + why +
                             "): " + _package.path());
    };
    if (part.empty()) throw fail("its part lies outside the workbook");
    pugi::xml_document document;
    Parse(part, document);

    SheetGridBuilder grid;
    std::uint64_t cellCount = 0;
    long rowNumber = 0;
    for (pugi::xml_node row : document.child("worksheet").child("sheetData").children("row")) {
      const pugi::xml_attribute r = row.attribute("r");
      // A row without a number follows the one before it: after r="5" comes 6. An r that is not a
      // number reads as 0 and is refused below.
      rowNumber = r ? r.as_llong() : rowNumber + 1;
      if (rowNumber < 1 || rowNumber > kMaxRows)
        throw fail("row number " + std::to_string(rowNumber));
      const std::size_t rowIndex = static_cast<std::size_t>(rowNumber - 1);
      // Done before the cells are visited, so a row element without cells still counts as a row.
      grid.ExtendRows(rowIndex + 1);
      int column = -1;
      for (pugi::xml_node cell : row.children("c")) {
        const pugi::xml_attribute reference = cell.attribute("r");
        if (reference) {
          const auto parsed = ColumnOfReference(reference.value());
          if (!parsed) throw fail(std::string("cell reference ") + reference.value());
          column = *parsed;
        } else {
          // Starting from -1, a first cell without a reference lands in column 0; after "C1"
          // (column 2) the next one lands in column 3.
          ++column;
        }
        // ColumnOfReference stops at "XFD" (column 16383), so this catches cells without a
        // reference that run on past it.
        if (column >= kMaxColumns)
          throw fail("more than " + std::to_string(kMaxColumns) + " columns");
        // Blank and repeated cells count too, because each one takes an entry in the builder until
        // Finish.
        if (++cellCount > _limits.maxCells)
          throw fail("more than " + std::to_string(_limits.maxCells) + " cells");
        grid.Add(rowIndex, column, CellText(cell, fail));
      }
    }
    // The extent is known only once all rows are seen. A lone cell at XFD1048576 passes the cell
    // cap but spans 17179869184 grid cells and is refused by default.
    const std::string tooLarge = GridRefusal(grid.RowCount(), grid.Width(), _limits);
    if (!tooLarge.empty()) throw fail(tooLarge);
    return grid.Finish();
  }

 private:
  // fail is ReadSheet's lambda: it builds the exception naming the sheet, and the throw happens
  // here.
  template <class Fail>
  std::string CellText(const pugi::xml_node& cell, const Fail& fail) const {
    const std::string_view type = cell.attribute("t").value();
    const std::string_view value = cell.child("v").text().get();
    if (type == "s") {
      std::size_t index = 0;
      const auto parsed = std::from_chars(value.data(), value.data() + value.size(), index);
      // The whole text must be an index inside the table: with 3 shared strings "2" is accepted,
      // while "3", "1x" and an empty value are refused.
      if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
          index >= _sharedStrings.size())
        throw fail("shared string index " + std::string(value));
      return _sharedStrings[index];
    }
    if (type == "inlineStr") return StringItemText(cell.child("is"));
    if (type == "b") {
      if (value == "1") return "True";
      if (value == "0") return "False";
      return std::string(value);
    }
    // Formula strings, error codes such as "#DIV/0!" and ISO dates are already text and must not
    // pass through number formatting.
    if (type == "str" || type == "e" || type == "d") return std::string(value);
    // Reached for numbers, where the type is "n" or absent. A cell without a value gives "", which
    // Finish later drops.
    return NumberText(value);
  }

  std::unordered_map<std::string, Relationship> ReadRelationships(std::string_view ofPart) {
    std::unordered_map<std::string, Relationship> relationships;
    const std::string name =
        ofPart.empty() ? std::string("_rels/.rels") : RelationshipsPart(ofPart);
    // A part need not have relationships, so none is not an error here. For the package itself the
    // constructor then reports that there is no workbook part.
    if (!_package.Has(name)) return relationships;
    pugi::xml_document document;
    Parse(name, document);
    for (pugi::xml_node item : document.child("Relationships").children("Relationship")) {
      Relationship relationship{item.attribute("Type").value(), {}};
      // External targets are addresses, not parts: they are never opened.
      if (std::string_view(item.attribute("TargetMode").value()) != "External") {
        // Targets are relative to the part that owns the relationships, not to the .rels file
        // holding them, so ofPart is passed and not name.
        if (auto part = XlsxPackage::ResolveTarget(ofPart, item.attribute("Target").value()))
          relationship.part = std::move(*part);
      }
      // emplace keeps the first relationship when an Id is repeated.
      relationships.emplace(item.attribute("Id").value(), std::move(relationship));
    }
    return relationships;
  }

  void ReadSharedStrings(const std::string& part) {
    pugi::xml_document document;
    Parse(part, document);
    // Every item is stored, even an empty one, because cells refer to strings by position.
    for (pugi::xml_node item : document.child("sst").children("si"))
      _sharedStrings.push_back(StringItemText(item));
  }

  void Parse(const std::string& part, pugi::xml_document& document) {
    const std::string bytes = _package.Read(part);
    // Whitespace-only texts are cell values too (<t xml:space="preserve"> </t>).
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
      throw FormatException("Workbook part " + part + " is not well-formed XML (" +
                            parsed.description() + "): " + _package.path());
  }

  // A complete member by the time the constructor body runs, so the archive is closed even when
  // that body throws.
  XlsxPackage _package;
  SpreadsheetLimits _limits;
  std::vector<std::string> _names;
  std::vector<std::string> _sheetParts;
  std::vector<std::string> _sharedStrings;
};

}  // namespace

std::unique_ptr<WorkbookSource> OpenXlsx(const std::string& path, const SpreadsheetLimits& limits) {
  return std::make_unique<XlsxWorkbook>(path, limits);
}

}  // namespace alder::detail
