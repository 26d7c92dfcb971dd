// The rules of the entity detail that hold without a window: the CPF check digits, the layout
// that a legal form switches on, the document check with its temporary-document escape, the
// phone checks and the ordered checks of a post. The window (U_Entidade2_Detalhe) reads its
// controls and the database into these inputs and shows what they answer.
#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace orlex::partners {

// True when the text's eleven digits carry the two CPF check digits (modulo 11, weights 10..2
// and 11..2); other characters are skipped, another number of digits is invalid.
bool CpfValido(const QString &texto);
// True when the text's digits are eleven equal digits ("000.000.000-00" to "999...").
bool CpfDigitosIguais(const QString &texto);

// What the legal-form switch sets on the window, by legal form and the company's country.
struct TLayoutFormaJuridica {
    int AlturaDadosAdicionais = 101;
    int TopoRotuloCadastro = 308;
    int TopoCadastro = 306;
    bool PainelJuridica = false; // PnlDadosAddJ, else PnlDadosAddF
    bool PesquisaDocumento = true;
    QString MascaraDocumento;
    QString RotuloDocumento;
    QString RotuloNome;
    QString RotuloInscricaoMunicipal;
    bool CidadeUfEditaveis = false;
    bool PaisEditavel = false;
    bool LinhaRG = false;
    bool CepEditavel = true;
};

struct TConfigDocumentos {
    bool Brasil = true; // the company's country code is 55
    QString MascaraCnpj, MascaraCpf;
    QString MascaraExteriorJuridica, MascaraExteriorFisica;
    QString NomenclaturaJuridica, NomenclaturaFisica; // null: the Brazilian word
};

TLayoutFormaJuridica LayoutFormaJuridica(const QString &forma, const TConfigDocumentos &config);

// The message a refusal shows.
struct TMensagem {
    QString Texto;
    TMsgDlgType Tipo = mtError;
    QString Titulo; // a caption of a box of its own ("Mensagem"); empty for MessageDlg
};

// The document check. Runs only with the configuration's validation on, no temporary mark,
// a form other than "E" and a company in Brazil.
struct TEntradaDocumento {
    bool ValidarCnpjCpf = false;
    bool DocumentoTemporario = false;
    bool UsaControleTemporario = false;
    bool Brasil = true;
    QString Forma;
    QString Texto;
    // The database's judgement of a CNPJ (ORLEX_MAT.CNPJ answering other than "N").
    std::function<bool(const QString &)> CnpjValido;
};
struct TResultadoDocumento {
    bool Aceito = true;
    bool MarcaTemporario = false; // DOCUMENTO_TEMPORARIO := 1
    bool FocaDocumento = false;
    std::optional<TMensagem> Mensagem;
};
TResultadoDocumento ValidaDocumento(const TEntradaDocumento &entrada);

// A phone, fax or mobile number (campo "T", "F" or "C") of the single fields (tipo 0) or of
// the phone list (tipo 1): at least 8 characters, and (for the single fields, or the list in
// telemarketing mode) fewer than 8 characters equal to its first one.
std::optional<TMensagem> ValidaTelefone(int tipo, const QString &numero, const QString &campo,
                                        bool utilizaTelemarketing);

// The row under test in a post and the configuration the checks read. Lookups that a check
// needs only when it is reached are functions.
struct TEntradaPost {
    bool ObrigatoriedadeTelefone = false;
    bool UtilizaTelemarketing = false;
    bool ValidarInscricaoEstadual = false;
    bool AprovacaoLimiteCredito = false;
    bool Brasil = true;
    bool Novo = false; // situacao "N"
    QString Forma;
    QVariant Fone, Fax, Celular;
    QVariant Cep, Endereco, Numero, Bairro, Cidade, Uf;
    QVariant CpfCnpj, RgInscricao, NumeroRg, EMail;
    QVariant DataNascimento;
    std::function<TResultadoDocumento()> Documento;
    // The vehicle-owner row of check 16 exists and the contractor role is held or selected.
    std::function<bool()> ProprietarioTerceiro;
    // The billing e-mail is required (its start date set, the row registered on or after it,
    // a customer row) and missing.
    std::function<bool()> FaltaEmailFaturamento;
};

// Where a refused check puts the focus.
enum class TFoco {
    Nenhum,
    Telefone,
    Fax,
    Celular,
    Cep,
    Endereco,
    Numero,
    Bairro,
    Cidade,
    Documento,
    DataNascimento
};

struct TFalhaPost {
    int Checagem = 0; // 1 to 19
    TMensagem Mensagem;
    TFoco Foco = TFoco::Nenhum;
    bool MarcaTemporario = false; // the document check marked the row
};

// The checks numbered from de to ate, in their order; the first that fails answers (none:
// the row may go on). The checks that write (9, 13, 17, 18) are the caller's, run between
// ranges in their place.
std::optional<TFalhaPost> ChecaPost(const TEntradaPost &entrada, int de = 1, int ate = 19);

} // namespace orlex::partners
