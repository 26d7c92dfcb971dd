/*
 * Joins PDF files by appending the pages of each input to an empty document in memory, which is
 * written to disk only after the last input has been read.
 */
#include "frame/PdfMerge.h"

#include <QFile>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace orlex::frame {

void MergePdfFiles(const QStringList &inputs, const QString &output)
{
    // Copied pages may still draw their stream data from the source document while the result is
    // being written.
    std::vector<std::unique_ptr<QPDF>> origens; // they must outlive the writer
    QPDF destino;
    destino.emptyPDF();
    QPDFPageDocumentHelper paginas(destino);
    for (const QString &arquivo : inputs) {
        auto origem = std::make_unique<QPDF>();
        origem->setSuppressWarnings(true);
        const QByteArray nomeOrigem = QFile::encodeName(arquivo);
        origem->processFile(nomeOrigem.constData());
        // The false argument appends the page at the end, which keeps the input order.
        for (QPDFPageObjectHelper &pagina : QPDFPageDocumentHelper(*origem).getAllPages())
            paginas.addPage(pagina, false);
        origens.push_back(std::move(origem));
    }
    // The writer keeps the file name it is given until it writes.
    const QByteArray nomeSaida = QFile::encodeName(output);
    QPDFWriter escritor(destino, nomeSaida.constData());
    escritor.write();
}

} // namespace orlex::frame
