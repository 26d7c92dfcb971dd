// What each control of the payable-title detail may do at a show: one function of the opening,
// the configuration, the title's approval, origin and links, the company's and the user's rights,
// taking the controls as the previous opening left them and applying the rule groups in order
// (state and approval, legacy integration, the opening's lock, billing method C, currency and
// company, change from the list, inbound taxation, colours), a later group overriding an earlier
// one. It reads nothing and changes nothing: the detail applies the answer to its controls.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orlex::payables {

// The controls by their names in the detail window.
namespace ControleDetalhePagar {
inline const QString RG_Origem = QStringLiteral("RG_Origem");
inline const QString DBEdit13 = QStringLiteral("DBEdit13"); // collection place
inline const QString B_Local = QStringLiteral("B_Local");
inline const QString DBEdit20 = QStringLiteral("DBEdit20"); // company
inline const QString b_Empresa = QStringLiteral("b_Empresa");
inline const QString DBEdit15 = QStringLiteral("DBEdit15"); // species
inline const QString B_Especie = QStringLiteral("B_Especie");
inline const QString DBEdit1 = QStringLiteral("DBEdit1");   // title number
inline const QString DBEdit2 = QStringLiteral("DBEdit2");   // supplier
inline const QString b_Fornecedor = QStringLiteral("b_Fornecedor");
inline const QString b_Matricula = QStringLiteral("b_Matricula");
inline const QString DBDateEdit1 = QStringLiteral("DBDateEdit1"); // issue date
inline const QString DBDateEdit2 = QStringLiteral("DBDateEdit2"); // original due date
inline const QString DBDateEdit3 = QStringLiteral("DBDateEdit3"); // due date
inline const QString DBEdit4 = QStringLiteral("DBEdit4");   // currency
inline const QString b_indice = QStringLiteral("b_indice");
inline const QString DBEdit7 = QStringLiteral("DBEdit7");   // value
inline const QString dbMultaPerc = QStringLiteral("dbMultaPerc");
inline const QString DBEdit8 = QStringLiteral("DBEdit8");
inline const QString dbMoraPerc = QStringLiteral("dbMoraPerc");
inline const QString DBEdit9 = QStringLiteral("DBEdit9");
inline const QString DBEdit12 = QStringLiteral("DBEdit12");
inline const QString AdrockDBCalcEdit4 = QStringLiteral("AdrockDBCalcEdit4"); // discount
inline const QString DBComboBox1 = QStringLiteral("DBComboBox1");             // its kind
inline const QString DBDateEdit4 = QStringLiteral("DBDateEdit4");             // its limit date
inline const QString DBEdit16 = QStringLiteral("DBEdit16");
inline const QString DBEdit14 = QStringLiteral("DBEdit14");
inline const QString dbEdtTaxaBoleto = QStringLiteral("dbEdtTaxaBoleto");
inline const QString DBEdit10 = QStringLiteral("DBEdit10"); // bearer bank
inline const QString b_Banco = QStringLiteral("b_Banco");
inline const QString DBEdit11 = QStringLiteral("DBEdit11"); // bank's title number
inline const QString edmObservacao = QStringLiteral("edmObservacao");
inline const QString edmObservacaoPagEletronico = QStringLiteral("edmObservacaoPagEletronico");
inline const QString b_adiciona = QStringLiteral("b_adiciona");
inline const QString b_modifica = QStringLiteral("b_modifica");
inline const QString b_exclui = QStringLiteral("b_exclui");
inline const QString Adiciona1 = QStringLiteral("Adiciona1");
inline const QString Modifica1 = QStringLiteral("Modifica1");
inline const QString Exclui1 = QStringLiteral("Exclui1");
inline const QString SpeedButton2 = QStringLiteral("SpeedButton2"); // modality "&Modifica"
inline const QString SpeedButton3 = QStringLiteral("SpeedButton3"); // modality "Excl&ui"
inline const QString b_add_ocorrencia = QStringLiteral("b_add_ocorrencia");
inline const QString b_del_ocorrencia = QStringLiteral("b_del_ocorrencia");
inline const QString TabSheet5 = QStringLiteral("TabSheet5"); // "Ocorrências"
inline const QString cxGridAnexos = QStringLiteral("cxGridAnexos");
inline const QString B_Novo = QStringLiteral("B_Novo");
inline const QString Novo1 = QStringLiteral("Novo1");
inline const QString b_parcela = QStringLiteral("b_parcela");
inline const QString Label32 = QStringLiteral("Label32");             // header caption "Emissão"
inline const QString TabNotaEntrada = QStringLiteral("TabNotaEntrada"); // tab "Nota Entrada"
} // namespace ControleDetalhePagar

// Every control the rules name, in the detail's order.
const QStringList &ControlesEditabilidadePagar();

enum class TCorControle { Janela, FaceBotao, Menu };

struct EstadoControlePagar {
    bool Habilitado = true;
    bool SomenteLeitura = false;
    bool Visivel = true;
    TCorControle Cor = TCorControle::Janela;
    // The user can change it: visible, enabled and not read-only.
    bool Editavel() const { return Visivel && Habilitado && !SomenteLeitura; }
    bool operator==(const EstadoControlePagar &) const = default;
};

enum class TEstadoTituloPagar { Insercao, Edicao, Consulta };

struct EntradaEditabilidadePagar {
    TEstadoTituloPagar Estado = TEstadoTituloPagar::Insercao;
    bool AtivaOuDesativa = true; // the opener lets the title be edited
    // Configuration.
    bool AprovacaoPagamento = false;  // APROVACAO_PAGAMENTO = 1
    bool ReplicacaoDados = false;     // UTILIZA_REPLICACAO_DADOS = 1
    bool MetodoC = false;             // CALCULO_FATURAMENTO = "METODO_C"
    // The title as the window holds it.
    QString SituacaoAprovacao = QStringLiteral("N");
    QString Origem;
    bool DataIntegracao = false;      // DATA_INTEGRACAO set
    double NumeroRecnoDataflex = 0;   // 0 when empty
    bool TributacaoEntrada = false;   // SEQUENCIAL_TRIBUTACAO_ENTRADA set
    // The stored row (billing method C only).
    bool RecnoDataflexGravado = false;
    QString SituacaoAprovacaoGravada;
    int DiasAteVencimentoOriginal = 0; // trunc(original due date) - trunc(today)
    // Rights and state.
    int AlteraTituloPagar = 0;                 // the company's ALTERA_TITULO_PAGAR
    std::optional<int> AlterarDistribuicao;    // the user's ALTERAR_DISTRIBUICAO; none: no row
    bool TemPagamentos = false;                // the payment history has rows
    bool ListaNaTela = true;
};

struct EditabilidadePagar {
    std::map<QString, EstadoControlePagar> Controles;
    bool AlteraDistribuicao = false; // the user may change the cost lines of a viewed title; carried over
    const EstadoControlePagar &operator[](const QString &controle) const;
    bool Editavel(const QString &controle) const { return (*this)[controle].Editavel(); }
};

// The controls as the close handler's reset leaves them: everything enabled, writable, visible.
EditabilidadePagar EditabilidadeInicialPagar();

// The rule groups over `anterior` (the states the previous opening left; the reset's by default).
EditabilidadePagar EditabilidadeDetalhePagar(const EntradaEditabilidadePagar &e,
                                             EditabilidadePagar anterior = EditabilidadeInicialPagar());

// The inputs as the database holds them for a stored title (key 0: a new title): the
// configuration, the stored title's approval, origin, links and days to its original due date,
// its company's ALTERA_TITULO_PAGAR, the user's ALTERAR_DISTRIBUICAO (none without an employee
// row), and whether it has payments. The detail overrides what its record holds unsaved
// (SituacaoAprovacao, Origem and the rest of the title's own fields).
EntradaEditabilidadePagar LeEntradaEditabilidadePagar(double sequencialTitulo, TEstadoTituloPagar estado,
                                                      bool ativaOuDesativa, bool listaNaTela);

// Groups of controls as the user sees them.
enum class TGrupoControlesPagar {
    Cabecalho, // species, number, supplier, due dates, currency, value and their searches
    Encargos,  // fine, interest, bank, boleto fee
    Custos,    // the cost-line buttons
    Ocorrencias,
    Anexos,
    Memos,
};
const QStringList &ControlesDoGrupoPagar(TGrupoControlesPagar grupo);
// Every control of the group can be changed (for the buttons: enabled).
bool GrupoEditavelPagar(const EditabilidadePagar &e, TGrupoControlesPagar grupo);
// No control of the group can be changed.
bool GrupoTravadoPagar(const EditabilidadePagar &e, TGrupoControlesPagar grupo);

} // namespace orlex::payables
