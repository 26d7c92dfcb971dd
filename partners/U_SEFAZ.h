// The taxpayer-registry lookup at the state tax authority, TF_SEFAZ: asks the e-document
// manager of the current company for the registration of a company tax number in a state, keeps
// each answer one day in ORLEX.CACHE_CADASTRO, and reads the answer of the NF-e standard's
// registry consultation into TXMLCadastro. Used without showing (ConsultaCNPJ) or as a dialog in
// which the user picks the state and the address (ConsultaNovoCNPJ).
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QList>
#include <QMap>
#include <optional>

class TF_CEP;

struct TXMLCadastro {
    QString XML;
    QString SituacaoRetorno;
    QString MotivoRetorno;
    QString SituacaoCadastro;
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
    bool FalhaComunicacao = false;
};

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

namespace orlex::partners {

// A registry answer as read: the first cStat and xMotivo, and each infCad block with the texts
// of its elements (the address's too) by their names. Only elements of the NF-e namespace, or
// of none, are read; a document with a DTD is refused.
struct TRetornoCadastro {
    QString CStat, XMotivo;
    struct TBloco {
        QMap<QString, QString> Campos;
        bool Endereco = false; // the block holds an "ender" element
    };
    QList<TBloco> Blocos;
};
// Empty when the text is no well-formed XML (or holds a DTD).
std::optional<TRetornoCadastro> LeRetornoCadastro(const QString &xml);
// The text with the character references and the five named entities of HTML decoded once.
QString DecodificaEntidades(const QString &texto);

} // namespace orlex::partners

class TF_SEFAZ : public TForm {
    ORLEX_FORM(TF_SEFAZ, TForm)
public:
    ORLEX_COMPONENT(TComboBox, cmbUF);
    ORLEX_COMPONENT(TLabel, LTipoDocumento);
    ORLEX_COMPONENT(TEdit, edDocumento);
    ORLEX_COMPONENT(TLabel, LProgresso);
    ORLEX_COMPONENT(TButton, cxButton1);
    ORLEX_COMPONENT(TPanel, PnlResultado);
    ORLEX_COMPONENT(TLabel, L_nome);
    ORLEX_COMPONENT(TRadioButton, R_endereco1);
    ORLEX_COMPONENT(TRadioButton, R_endereco2);
    ORLEX_COMPONENT(TLabel, L_cep);
    ORLEX_COMPONENT(TButton, b_confirmar);

    TXMLCadastro XMLCadastro;
    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
    QString _Documento;
    int _Resultado = -1;
    TF_CEP *_F_CEP = nullptr;
    int v_Height = 0;
    // The transport of the lookups; a test puts its own in place.
    THttpTransport *Transporte = nullptr;
    // The read time-out of the manager's answer.
    int TempoLimiteMs = 12000;

    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ);
    int ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF);
    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;
    static QString GetValueTag(const QString &sTag, const QString &sXML);
    static bool FindString(const QString &sSubString, const QString &sString);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void cxButton1Click(TObject *Sender);
    void b_confirmarClick(TObject *Sender);
    void cmbUFKeyPress(TObject *Sender, QChar &Key);

protected:
    using inherited::inherited;

private:
    void ConsultaCadastroSefaz(const QString &T, const QString &U, TXMLCadastro &R);
    void Progresso(const QString &texto);
    // The address of an infCad block, with the city's name from the database when the block
    // names only the municipality's code.
    void EnderecoDoBloco(const orlex::partners::TRetornoCadastro::TBloco &b, TXMLCadastro &R);
    void MostraEnderecoRegistro(const TXMLCadastro &R);
    std::unique_ptr<THttpClient> FClient;
};

extern TF_SEFAZ *F_SEFAZ;
