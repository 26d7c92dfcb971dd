// The merge of PDF files (qpdf) behind JuntaArquivosPDF, in a unit of its own: qpdf's headers
// are compiled as C++17, since clang cannot compile them as C++20 with this standard library.
#pragma once

#include <QString>
#include <QStringList>

namespace orlex::frame {

// Writes the pages of the inputs, in order, into the file output (replacing it). Raises
// std::exception (qpdf's errors) when an input cannot be read or the output written.
void MergePdfFiles(const QStringList &inputs, const QString &output);

} // namespace orlex::frame
