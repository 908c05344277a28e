// The XML data packet: field list, one ROW per written row (values as attributes, blob
// columns as CDATA elements), and the XSL stylesheet written beside it.
#include <filesystem>

#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/markup.h"
#include "export/text_writers.h"

namespace tessaly {

const char* const kXmlStylesheet =
    "<?xml version=\"1.0\"?>\r\n"
    "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">\r\n"
    "  <xsl:template match=\"/\">\r\n"
    "    <xsl:apply-templates/>\r\n"
    "  </xsl:template>\r\n"
    "\r\n"
    "  <xsl:template match=\"DATAPACKET\">\r\n"
    "    <table border=\"1\">\r\n"
    "    <xsl:apply-templates select=\"METADATA/FIELDS\"/>\r\n"
    "    <xsl:apply-templates select=\"ROWDATA/ROW\"/>\r\n"
    "    </table>\r\n"
    "  </xsl:template>\r\n"
    "\r\n"
    "  <xsl:template match=\"FIELDS\">\r\n"
    "    <tr>\r\n"
    "    <xsl:apply-templates/>\r\n"
    "    </tr>\r\n"
    "  </xsl:template>\r\n"
    "\r\n"
    "  <xsl:template match=\"FIELD\">\r\n"
    "    <th>\r\n"
    "    <xsl:value-of select=\"@fieldname\"/>\r\n"
    "    </th>\r\n"
    "  </xsl:template>\r\n"
    "\r\n"
    "  <xsl:template match=\"ROWDATA/ROW\">\r\n"
    "    <tr>\r\n"
    "    <xsl:for-each select=\"@*\">\r\n"
    "      <td>\r\n"
    "      <xsl:value-of/>\r\n"
    "      </td>\r\n"
    "    </xsl:for-each>\r\n"
    "    </tr>\r\n"
    "  </xsl:template>\r\n"
    "\r\n"
    "</xsl:stylesheet>\r\n"
    "\r\n";

namespace {

// The values use the markup entities &car; &ret; &brvbar; &trade; &copy; &deg; &para;,
// which XML does not predefine: declaring them keeps the packet well-formed. car and ret
// are escaped twice so that attribute values keep their line ends; brvbar stands for the
// '|' it replaces, so the value reads back as it was.
const char* const kEntityDeclarations[] = {
    "<!DOCTYPE DATAPACKET [",        "  <!ENTITY car \"&#38;#10;\">", "  <!ENTITY ret \"&#38;#13;\">",
    "  <!ENTITY brvbar \"&#124;\">", "  <!ENTITY trade \"&#8482;\">", "  <!ENTITY copy \"&#169;\">",
    "  <!ENTITY deg \"&#176;\">",    "  <!ENTITY para \"&#182;\">",   "]>",
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A comment may not hold "--".
std::string CommentText(std::string text, ExportCodePage codePage) {
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 1))
    text.insert(at + 1, " ");
  return XmlSafeText(text, codePage);
}

// Attribute and element values: escaped in ANSI, then converted. A TAB becomes a character
// reference, which a parser's attribute normalisation leaves as it is.
std::string AttributeText(const std::string& text, ExportCodePage codePage) {
  return ReplaceAll(XmlSafeText(EscapeMarkup(RepresentableText(text, codePage)), codePage), "\t", "&#9;");
}

// A blob's text is written unescaped inside CDATA; a "]]>" in it would end the section.
std::string CdataText(const std::string& text, ExportCodePage codePage) {
  return ReplaceAll(XmlSafeText(text, codePage), "]]>", "]]]]><![CDATA[>");
}

std::string ColumnName(std::int32_t column) { return "COL" + std::to_string(column + 1); }

void WriteRow(ExportTextFile& file, const ExportHost& host, const GridModel& grid,
              const std::vector<std::int32_t>& columns, std::int32_t row) {
  const ExportCodePage codePage = host.CodePage();
  file.WriteLine("<ROW");
  bool startTagOpen = true;
  for (const std::int32_t column : columns) {
    const std::string text = ExportCellText(host, grid, column, row);
    const std::string name = ColumnName(column);
    if (host.IsBlobColumn(column)) {
      if (startTagOpen) file.WriteLine(" >");
      startTagOpen = false;
      // Unconverted under the 8-bit code pages; converted under UTF-8 and UTF-16, whose
      // files must stay in one encoding.
      file.WriteLine(file.Line()
                         .Markup(" <" + name + "><![CDATA[")
                         .Markup(CdataText(text, codePage))
                         .Markup("]]></" + name + ">"));
    } else if (startTagOpen) {
      file.WriteLine(file.Line().Markup(" " + name + "=\"").Value(AttributeText(text, codePage)).Markup("\""));
    } else {
      file.WriteLine(
          file.Line().Markup(" <" + name + ">\"").Value(AttributeText(text, codePage)).Markup("\"</" + name + ">"));
    }
  }
  file.WriteLine(startTagOpen ? "/>" : "</ROW>");
}

}  // namespace

void ExportToXML(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  // The packet is started first, so an output that cannot be made is reported by its own
  // name; the stylesheet is put in place only when the packet is complete, just before it,
  // so a failed export leaves neither behind.
  const ExportCodePage codePage = host.CodePage();
  ExportTextFile file(job.fileName, codePage);
  const std::filesystem::path stylesheet = std::filesystem::path(job.fileName).replace_extension(".xsl");
  BufferedFileWriter stylesheetFile(stylesheet.string());
  stylesheetFile.Write(kXmlStylesheet);

  file.WriteLine("<?xml version=\"1.0\" encoding=\"" + XmlEncodingName(codePage) + "\" standalone=\"yes\"?>");
  file.WriteLine("<?xml-stylesheet type=\"text/xsl\" href=\"" +
                 AttributeText(stylesheet.filename().string(), codePage) + "\"?>");
  if (host.Config().addHeaderToExport)
    file.WriteLine(
        file.Line().Markup("<!-- ").Value(CommentText(host.Config().headerToExport, codePage)).Markup(" -->"));
  for (const char* line : kEntityDeclarations) file.WriteLine(line);
  file.WriteLine("<DATAPACKET Version=\"2.0\">");
  file.WriteLine("<METADATA>");
  file.WriteLine("  <FIELDS>");
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  for (const std::int32_t column : columns) {
    const std::string title = ExportCellText(host, grid, column, 0);
    file.WriteLine(file.Line()
                       .Markup("   <FIELD fieldname=\"")
                       .Value(AttributeText(title, codePage))
                       .Markup("\" attrname=\"" + ColumnName(column) + "\" />"));
  }
  const RowRange range = SelectRows(host, grid, job);
  host.ShowProgress(1, range.lastRow + 1);
  file.WriteLine("  </FIELDS>");
  file.WriteLine("</METADATA>");
  file.WriteLine("<ROWDATA>");
  ForEachExportedRow(host, range, job.rowExpression, [&](std::int32_t row) {
    WriteRow(file, host, grid, columns, row);
    return true;
  });
  file.WriteLine("</ROWDATA></DATAPACKET>");
  stylesheetFile.Close();
  file.Close();
}

}  // namespace tessaly
