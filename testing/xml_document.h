// A strict XML reading of the SVG pictures and the HTML page in tests
// (libxml2): the document must be well-formed, and XPath finds the
// elements to check. SVG elements are under the prefix "s", XHTML ones
// under "h".
#ifndef TESTING_XML_DOCUMENT_H_
#define TESTING_XML_DOCUMENT_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace anova {

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // all the text inside, children's included
};

class XmlDocument {
 public:
  // Parses `text`; error() says why it is not well-formed (empty when it is).
  explicit XmlDocument(const std::string& text);
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  const std::string& error() const { return error_; }
  // The nodes that the XPath expression selects, in document order.
  std::vector<XmlNode> Select(const std::string& xpath) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace anova

#endif  // TESTING_XML_DOCUMENT_H_
