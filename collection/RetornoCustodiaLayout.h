// The check-custody return file of bank 237 as text: the header's layout, agency and account,
// and the detail lines with the custody item key or the cheque's CMC-7 code put together from
// their positions. No database here; the reader looks the items up afterwards.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The text from its first character that is not "0" on; empty when there is none.
QString RemoveZerosEsquerda(const QString &texto);

namespace orlex::collection {

// What the reader takes from a return file before it looks anything up.
enum class TFalhaCabecalhoRetorno {
    Nenhuma,
    Layout,  // no "COMPE" in positions 78-82 of the first line (an empty file too)
    Agencia, // positions 48-51 are not the batch's agency
    Conta    // positions 56-65 are not the batch's account
};

// One detail line. Blank lines and trailers (first 47 positions blank or all "9") are not
// details, but they are counted in the line numbers.
struct TDetalheRetorno {
    int Linha = 0;      // number of the line in the file; the header is line 1
    QString Chave;      // custody item key without its leading zeros; empty: by CMC-7
    QString CodigoCMC7; // the cheque's code rebuilt from positions 1-51 (when Chave is empty)
    QString Texto;      // positions 1-53, trimmed
    QString Erro;       // why the line cannot be read, with its number; empty when it can
};

struct TArquivoRetorno {
    TFalhaCabecalhoRetorno Falha = TFalhaCabecalhoRetorno::Nenhuma;
    std::vector<TDetalheRetorno> Detalhes; // empty when the header fails
};

// Splits the file (Latin-1 text; lines end in CR LF, LF or CR) and reads the header and the
// detail lines; agency and account are the batch's, formatted "0000" and "0000000000".
TArquivoRetorno AnalisaArquivoRetorno(const QByteArray &conteudo, const QString &agencia,
                                      const QString &conta);

} // namespace orlex::collection
