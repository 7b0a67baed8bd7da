#pragma once

#include <QString>

// The clean-up of the HTML remnants in news texts before they are shown as plain text: a fixed
// chain of literal replacements, then the tag stripper. (The encyclopedia's own texts use a
// third chain; when the shared clean-up lands these become its article variants.)
namespace news {

QString cleanArticleRow(const QString& text);   // list rows and related rows
QString cleanArticlePage(const QString& text);  // the text of the article page
QString flattenHTML(const QString& html);       // drops every "<…>" tag, trims the ends

}  // namespace news
