// libxml2 behind a small interface, errors gathered instead of printed.
#include "testing/xml_document.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdarg>
#include <cstdio>

namespace anova {

// Text is parsed once into a libxml2 tree, and Select copies what an XPath expression finds into
// plain XmlNode values, so results stay valid after the document is gone. Parser messages gather
// in error_. When no tree could be built, doc is null, error_ is not empty and Select returns no
// nodes.
struct XmlDocument::Impl {
  xmlDocPtr doc = nullptr;
};

namespace {

// libxml2 may deliver one message in several calls, so the pieces are appended. A piece longer
// than 1023 characters is cut by vsnprintf.
void GatherError(void* context, const char* format, ...) {
  auto* error = static_cast<std::string*>(context);
  va_list args;
  va_start(args, format);
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *error += text;
}

}  // namespace

XmlDocument::XmlDocument(const std::string& text) : impl_(std::make_unique<Impl>()) {
  // The handler is libxml2's own state, not the document's. It is reset after parsing so that no
  // later message is written through a pointer to this object's error_.
  xmlSetGenericErrorFunc(&error_, GatherError);
  impl_->doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", "UTF-8",
                             XML_PARSE_NONET);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  if (impl_->doc == nullptr && error_.empty()) error_ = "not well-formed";
}

XmlDocument::~XmlDocument() {
  if (impl_->doc != nullptr) xmlFreeDoc(impl_->doc);
}

std::vector<XmlNode> XmlDocument::Select(const std::string& xpath) const {
  std::vector<XmlNode> nodes;
  if (impl_->doc == nullptr) return nodes;
  xmlXPathContextPtr context = xmlXPathNewContext(impl_->doc);
  // In XPath 1.0 a name without a prefix matches only elements in no namespace, so "//line" would
  // miss an SVG line and "//s:line" finds it.
  xmlXPathRegisterNs(context, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
  xmlXPathRegisterNs(context, BAD_CAST "h", BAD_CAST "http://www.w3.org/1999/xhtml");
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context);
  // An invalid expression gives a null result, and one that yields a number or string has no node
  // set; both return an empty vector.
  if (result != nullptr && result->nodesetval != nullptr) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr node = result->nodesetval->nodeTab[i];
      XmlNode out;
      out.name = reinterpret_cast<const char*>(node->name);
      for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        xmlChar* value = xmlNodeListGetString(impl_->doc, attribute->children, 1);
        out.attributes[reinterpret_cast<const char*>(attribute->name)] =
            value ? reinterpret_cast<const char*>(value) : "";
        // The strings libxml2 returns here belong to the caller: they are copied into out and then
        // freed.
        xmlFree(value);
      }
      xmlChar* content = xmlNodeGetContent(node);
      if (content) out.text = reinterpret_cast<const char*>(content);
      xmlFree(content);
      nodes.push_back(std::move(out));
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return nodes;
}

}  // namespace anova
