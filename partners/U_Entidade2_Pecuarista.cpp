// The livestock-farmer register: creation on the open entity's farmer row, the show with its
// settings, the Funrural rules, the checks before a post, the save with the role link, the
// close question, the signature cards and the contribution-suspension processes.
//
// Every write joins the entity detail's open transaction as a savepoint piece of it (a
// transaction of its own when none is open): a failed action leaves nothing written and never
// commits or rolls back the detail's work.
#include "partners/U_Entidade2_Pecuarista.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_EntidadePecuaristaDocumentos.h"
#include "platform/db/DBGuards.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QUrl>

using namespace orlex::partners;

// Keeps one farmer row per entity, along with its signature cards, linked processes and documents.
// FormCreate opens Q_Pecuarista on the detail window's entity and puts it in insert or edit;
// FormShow then sets the controls and opens the three lists, which all hang on ID_PECUARISTA.
// Changes wait in the dataset's cache until GravaDados posts them, which runs the checks, and
// applies them under a savepoint. Adding a card, process or document, or altering a document,
// calls GravaAntes first, so the farmer row is written before a row that names it, and AbreListas
// rereads the lists afterwards. FMostrado holds back the change and click handlers until the show
// is over.
ORLEX_HANDLERS(TF_Entidade2_Pecuarista, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(DBCheckBox1Click), ORLEX_HANDLER(cxDBRGpFunruralClick),
               ORLEX_HANDLER(btnIncluirCartaoAssinaturaClick),
               ORLEX_HANDLER(btnExcluiCartaoAssinaturaClick), ORLEX_HANDLER(btnArquivoClick),
               ORLEX_HANDLER(btnInserirDocumentoClick), ORLEX_HANDLER(btnAlterarDocumentosClick),
               ORLEX_HANDLER(btnExcluirDocumentoClick),
               ORLEX_HANDLER(grdDocumentosDBTableView1DblClick),
               ORLEX_HANDLER(grdDocumentosDBTableView1Column5PropertiesChange),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(SpeedButton2Click))

TF_Entidade2_Pecuarista *F_Entidade2_Pecuarista = nullptr;
// When set, it answers in place of the file dialog, given the title and the filter; an empty
// answer means no file was chosen.
std::function<QString(const QString &, const QString &)> TF_Entidade2_Pecuarista::EscolheArquivo;
// Handed to the HTTP client as its CA file when BaixaRetorno fetches a return file.
QString TF_Entidade2_Pecuarista::AutoridadesRetorno;

namespace pecuarista {

// True while the row can take field values; GravaDados posts, and FormCloseQuery asks, only in
// these two states.
bool Editando(const TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

// Each name here goes into the INSERT column list, its values and the UPDATE pairs, so a column
// added once is written by both statements. PREVIDENCIA_CONTRIBUICAO stays out because the
// constructor wraps its parameter in NVL.
const char *const ColunasPecuarista[] = {
    "ID_PECUARISTA",       "ID_ENTIDADE",       "CPF_CNPJ",    "TIPO_PESSOA", "DESTACA_FUNRURAL",
    "INCIDENCIA_FUNRURAL", "ALIQUOTA_FUNRURAL", "POSSUI_CNPJ", "CNPJ",        "UTILIZA_CNPJ_SEFAZ",
    "NR_LOTE_INICIAL",     "NR_LOTE_FINAL",
};

// A value of 0 or none.
bool Zero(const QVariant &v)
{
    // Text that is not a number converts to 0 and so counts as zero as well.
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0;
}

// A refusal in a warning box; the post stops silently.
[[noreturn]] void Recusa(const QString &mensagem)
{
    Application->MessageBox(mensagem, QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
    // Abort raises EAbort, so nothing after a call to Recusa runs and the Post under way does not
    // go on. The catch blocks of the saving methods still see it and put their datasets back in
    // order.
    Abort();
}

// A signature card is opened only when its first bytes are of the kind its name says: a PDF,
// a document or spreadsheet in the office formats' compound file, or a text without NUL bytes.
bool CartaoDoTipoDoNome(const QString &nome, const QByteArray &bytes)
{
    // The kind is what follows the last dot, in lower case: "cartao.v2.PDF" gives "pdf".
    const QString tipo = nome.section(u'.', -1).toLower();
    // A name without a dot comes back whole from section, so a file called just "pdf" would pass
    // for a PDF without this test.
    if (!nome.contains(u'.'))
        return false;
    if (tipo == u"pdf")
        return bytes.startsWith("%PDF-");
    // Only the old binary formats are known here; a name ending in docx or xlsx falls through to
    // the refusal at the end.
    if (tipo == u"doc" || tipo == u"xls")
        return bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    // This looks at the whole content, not only its start. An empty file passes, while text in
    // UTF-16 with ordinary Latin letters is refused for its NUL bytes.
    if (tipo == u"txt")
        return !bytes.contains('\0');
    return false;
}

} // namespace pecuarista

namespace orlex::partners {

// Works on plain values only, without dataset or window, and gives back the first refusal it
// meets: the CNPJ, the first lot, the last lot, then their order. An empty Mensagem means the row
// may be posted; the second member set to true tells the caller to move the focus to the CNPJ.
TRecusaPecuarista ChecaPecuarista(const TDadosPecuarista &d)
{
    if (d.Brasil && d.PossuiCnpj && d.ValidarCnpjCpf &&
        (!d.CnpjValido || d.CpfCnpj == u"99.999.999/9999-99"))
        return {QString::fromUtf8("CNPJ Inválido!"), true};
    if (d.Lotes) {
        if (pecuarista::Zero(d.LoteInicial))
            return {QString::fromUtf8(
                "Atenção! O campo Lote Inicial deve conter valor maior que Zero. ")};
        if (pecuarista::Zero(d.LoteFinal))
            return {QString::fromUtf8(
                "Atenção! O campo Lote Final deve conter valor maior que Zero. ")};
        // The lots are compared as numbers, since as text "10" would come before "9". Lots 9 to 10
        // and 10 to 10 pass, 10 to 9 is refused.
        if (d.LoteFinal.toDouble() < d.LoteInicial.toDouble())
            return {QString::fromUtf8(
                "Atenção! O campo Lote Final não pode ser menor que o Lote Inicial. ")};
    }
    // The default value carries no message, which Q_PecuaristaBeforePost reads as accepted.
    return {};
}

} // namespace orlex::partners

// ---- Creation --------------------------------------------------------------------------

TF_Entidade2_Pecuarista::TF_Entidade2_Pecuarista(TComponent *owner) : TF_DetailGrid5(owner)
{
    // Three lists built in step, one entry per column: CNPJ gives "CNPJ", ":CNPJ" and "CNPJ =
    // :CNPJ". The first two must keep the same order, because the INSERT matches columns to values
    // by position.
    QStringList colunas, valores, pares;
    for (const char *c : pecuarista::ColunasPecuarista) {
        const QString coluna = QLatin1String(c);
        colunas << coluna;
        valores << u':' + coluna;
        pares << coluna + QStringLiteral(" = :") + coluna;
    }
    // A null is stored as '1', the same default that Q_PecuaristaAfterInsert gives a new row.
    colunas << QStringLiteral("PREVIDENCIA_CONTRIBUICAO");
    valores << QStringLiteral("NVL(:PREVIDENCIA_CONTRIBUICAO, '1')");
    pares << QStringLiteral("PREVIDENCIA_CONTRIBUICAO = NVL(:PREVIDENCIA_CONTRIBUICAO, '1')");
    Q_Pecuarista = NovaQuery(this, "Q_Pecuarista",
                             QStringLiteral("SELECT /*PRG# 7348*/ P.* FROM ORLEX_PEC.PECUARISTA P"
                                            " WHERE P.ID_ENTIDADE = :ID_ENTIDADE"));
    Q_Pecuarista->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // The row is found by OLD_ID_PECUARISTA, the key as it was read, because ID_PECUARISTA is
    // itself among the columns the UPDATE sets.
    UPD_Pecuarista =
        NovaAtualizacao(this, "UPD_Pecuarista", Q_Pecuarista,
                        QStringLiteral("INSERT /*PRG# 7348*/ INTO ORLEX_PEC.PECUARISTA (") +
                            colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            valores.join(QStringLiteral(", ")) + u')',
                        QStringLiteral("UPDATE /*PRG# 7348*/ ORLEX_PEC.PECUARISTA SET ") +
                            pares.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ID_PECUARISTA = :OLD_ID_PECUARISTA"),
                        QStringLiteral("DELETE /*PRG# 7348*/ FROM ORLEX_PEC.PECUARISTA"
                                       " WHERE ID_PECUARISTA = :OLD_ID_PECUARISTA"));
    DS_Pecuarista = NovaFonte(this, "DS_Pecuarista", Q_Pecuarista);
    // The events are tied here, before FormCreate opens the query, so the first open already sets
    // the masks and a first insert already gets its defaults.
    Q_Pecuarista->AfterOpen = [this](TDataSet *d) { Q_PecuaristaAfterOpen(d); };
    Q_Pecuarista->AfterInsert = [this](TDataSet *d) { Q_PecuaristaAfterInsert(d); };
    Q_Pecuarista->BeforePost = [this](TDataSet *d) { Q_PecuaristaBeforePost(d); };
    DS_Pecuarista->OnDataChange = [this](TObject *, TField *) { DS_PecuaristaDataChange(); };

    Q_Previdencia = NovaQuery(this, "Q_Previdencia",
                              QStringLiteral("SELECT CODIGO, DESCRICAO"
                                             "  FROM ORLEX_PEC.V_INDICADOR_AQUISICAO_PEC"
                                             " ORDER BY CODIGO"));
    DS_Previdencia = NovaFonte(this, "DS_Previdencia", Q_Previdencia);

    // The cards leave their files' bytes out: a card's file is read when it is opened.
    Q_CartaoAssinatura = NovaQuery(
        this, "Q_CartaoAssinatura",
        QStringLiteral("SELECT ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, USUARIO, DATA_INCLUSAO,"
                       " DATA_VIGENCIA, CARTAO_ASSINATURA_NOME"
                       "  FROM ORLEX_PEC.PECUARISTA_ASSINATURA"
                       " WHERE ID_PECUARISTA = :ID_PECUARISTA ORDER BY DATA_INCLUSAO"));
    Q_CartaoAssinatura->ParamByName(QStringLiteral("ID_PECUARISTA"))->SetDataType(ftFloat);
    // The INSERT leaves the file's content out, as the query does; IncluiCartaoAssinatura writes
    // it with a statement of its own. A change through this list can touch nothing but
    // DATA_VIGENCIA.
    UPD_CartaoAssinatura = NovaAtualizacao(
        this, "UPD_CartaoAssinatura", Q_CartaoAssinatura,
        QStringLiteral("INSERT INTO ORLEX_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA,"
                       " ID_PECUARISTA, USUARIO, DATA_INCLUSAO, DATA_VIGENCIA,"
                       " CARTAO_ASSINATURA_NOME) VALUES (:ID_PECUARISTA_ASSINATURA,"
                       " :ID_PECUARISTA, :USUARIO, :DATA_INCLUSAO, :DATA_VIGENCIA,"
                       " :CARTAO_ASSINATURA_NOME)"),
        QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_ASSINATURA SET DATA_VIGENCIA = :DATA_VIGENCIA"
                       " WHERE ID_PECUARISTA_ASSINATURA = :OLD_ID_PECUARISTA_ASSINATURA"),
        QStringLiteral("DELETE FROM ORLEX_PEC.PECUARISTA_ASSINATURA"
                       " WHERE ID_PECUARISTA_ASSINATURA = :OLD_ID_PECUARISTA_ASSINATURA"));
    DS_CartaoAssinatura = NovaFonte(this, "DS_CartaoAssinatura", Q_CartaoAssinatura);

    // Number, type and validity come from the joined tables and are only shown; the update
    // statements below write the link row alone. A newly linked process therefore shows them only
    // after AbreListas reads the list again. The LEFT JOIN keeps a process whose type has no row
    // in the view.
    Q_Processos = NovaQuery(
        this, "Q_Processos",
        QStringLiteral("SELECT J.ID_PECUARISTA_PROC_JUDICIAL, J.ID_PECUARISTA,"
                       " J.ID_REINF_PROCESSO, R.NUMERO_PROCESSO, T.DESCRICAO DESCRICAO_TIPO,"
                       " R.INICIO_VALIDADE, R.FIM_VALIDADE"
                       "  FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL J"
                       "  JOIN ORLEX_FIS.REINF_PROCESSO R ON R.ID_REINF_PROCESSO ="
                       " J.ID_REINF_PROCESSO"
                       "  LEFT JOIN ORLEX_FIS.V_REINF_TIPO_PROCESSO T ON T.CODIGO ="
                       " R.CODIGO_TIPO_PROCESSO"
                       " WHERE J.ID_PECUARISTA = :ID_PECUARISTA"
                       " ORDER BY R.NUMERO_PROCESSO"));
    Q_Processos->ParamByName(QStringLiteral("ID_PECUARISTA"))->SetDataType(ftFloat);
    UPD_Processos = NovaAtualizacao(
        this, "UPD_Processos", Q_Processos,
        QStringLiteral("INSERT INTO ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL"
                       " (ID_PECUARISTA_PROC_JUDICIAL, ID_PECUARISTA, ID_REINF_PROCESSO)"
                       " VALUES (:ID_PECUARISTA_PROC_JUDICIAL, :ID_PECUARISTA,"
                       " :ID_REINF_PROCESSO)"),
        QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL SET ID_REINF_PROCESSO ="
                       " :ID_REINF_PROCESSO WHERE ID_PECUARISTA_PROC_JUDICIAL ="
                       " :OLD_ID_PECUARISTA_PROC_JUDICIAL"),
        QStringLiteral("DELETE FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL"
                       " WHERE ID_PECUARISTA_PROC_JUDICIAL = :OLD_ID_PECUARISTA_PROC_JUDICIAL"));
    DS_Processos = NovaFonte(this, "DS_Processos", Q_Processos);
    Q_Processos->BeforePost = [this](TDataSet *d) { Q_ProcessosBeforePost(d); };
    // Belongs to the construction because AbreListas opens Q_Documentos together with the other
    // two lists.
    CriaDocumentos();
}

// Without an open entity detail the answer is a null QVariant, which callers read as 0 or as empty
// text.
QVariant TF_Entidade2_Pecuarista::Entidade(const char *campo) const
{
    return F_Entidade2_Detalhe
               ? F_Entidade2_Detalhe->qryEntidade->FieldByName(QLatin1String(campo))->Value()
               : QVariant();
}

// Only the value 1 switches a setting on; an empty or non-numeric one converts to 0 and counts as
// off.
bool TF_Entidade2_Pecuarista::Configurado(const char *coluna) const
{
    return PegaConfiguracao(QLatin1String(coluna)).toInt() == 1;
}

void TF_Entidade2_Pecuarista::FormCreate(TObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    // Tells the record base that its writes are pieces of the work already open, as GravaDados
    // does with its own savepoint.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    // An entity has one farmer row, opened or inserted below, so the window offers no "new"
    // command.
    B_Novo->SetVisible(false);
    Novo1->SetVisible(false);
    // Owned by this window; the insert and alter buttons of the document list work through this
    // pointer.
    F_EntidadePecuaristaDocumentos = TF_EntidadePecuaristaDocumentos::Create(this);
    // The register works on the partner of the open entity detail.
    if (!F_Entidade2_Detalhe)
        return;
    // The query is closed first so that the new ID_ENTIDADE takes effect at the Open.
    Q_Pecuarista->Close();
    Q_Pecuarista->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetValue(Entidade("ID_ENTIDADE"));
    Q_Pecuarista->Open();
    // Insert runs Q_PecuaristaAfterInsert, which fills key and defaults. Either way the row is
    // being edited before the window shows, so FormCloseQuery asks its question on an active
    // entity unless the row was saved.
    if (Q_Pecuarista->IsEmpty())
        Q_Pecuarista->Insert();
    else
        Q_Pecuarista->Edit();
    // The grid reports a click on any column; only the return address column starts the download.
    grdDocumentos->OnCellClick = [this](TColumn *coluna) {
        if (coluna && coluna->FieldName() == u"URL_RETORNO_NICEPLANET")
            grdDocumentosDBTableView1Column5PropertiesChange(grdDocumentos);
    };
}

void TF_Entidade2_Pecuarista::FormDestroy(TObject *)
{
    // The global is cleared only when it still points to this window, so destroying an older one
    // leaves a newer one reachable.
    if (F_Entidade2_Pecuarista == this)
        F_Entidade2_Pecuarista = nullptr;
}

// The new farmer row of the entity, with the defaults of a purchase without Funrural.
void TF_Entidade2_Pecuarista::Q_PecuaristaAfterInsert(TDataSet *d)
{
    auto f = [d](const char *c) { return d->FieldByName(QLatin1String(c)); };
    // The key is taken at the insert, not at the save, because AbreListas needs it to open the
    // lists of a farmer not yet written. A cancelled insert just leaves a gap in the sequence.
    f("ID_PECUARISTA")->SetValue(PegaSequencial(QStringLiteral("ORLEX_PEC.SQ_PECUARISTA")));
    f("ID_ENTIDADE")->SetValue(Entidade("ID_ENTIDADE"));
    f("CPF_CNPJ")->SetValue(Entidade("CPF_CNPJ"));
    // ALIQUOTA_FUNRURAL at 0 also matters to FormShow, which locks the Funrural group once a rate
    // other than zero is recorded.
    for (const char *c : {"DESTACA_FUNRURAL", "POSSUI_CNPJ", "UTILIZA_CNPJ_SEFAZ",
                          "NR_LOTE_INICIAL", "NR_LOTE_FINAL", "ALIQUOTA_FUNRURAL"})
        f(c)->SetAsInteger(0);
    // habilitaFunrural lets a rate be typed only under "F", so a new row starts with the rate
    // closed.
    f("INCIDENCIA_FUNRURAL")->SetAsString(QStringLiteral("R"));
    f("PREVIDENCIA_CONTRIBUICAO")->SetAsString(QStringLiteral("1"));
    // Only F and J are taken over from the entity; any other type, or none, becomes F.
    const QString tipo = Entidade("TIPO_ENTIDADE").toString();
    f("TIPO_PESSOA")->SetAsString(tipo == u"F" || tipo == u"J" ? tipo : QStringLiteral("F"));
}

// The rate's format and the document's label and mask by the entity's legal form and the
// company's country.
void TF_Entidade2_Pecuarista::Q_PecuaristaAfterOpen(TDataSet *d)
{
    d->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->SetDisplayFormat(QStringLiteral("##0.00"));
    // The two masks come from the configuration table; with no row in it they stay empty and the
    // fields are shown unmasked.
    const std::unique_ptr<TQuery> mascaras = AbreConsulta(
        QStringLiteral("select /*PRG# 7348*/ mascara_cnpj, mascara_cpf from orlex.config_orlex"));
    const QString mascaraCnpj = mascaras->IsEmpty() ? QString() : mascaras->Fields(0)->AsString();
    const QString mascaraCpf = mascaras->IsEmpty() ? QString() : mascaras->Fields(1)->AsString();
    // The detail window must exist here; FormCreate makes sure of it before it opens the query.
    TQuery *config = F_Entidade2_Detalhe->Q_ConfigOrlex;
    // A closed configuration query answers with empty text instead of raising an error on the
    // field.
    auto cfg = [config](const char *c) {
        return config->Active() ? config->FieldByName(QLatin1String(c))->AsString() : QString();
    };
    const bool brasil = cfg("CODIGO_PAIS_EMPRESA").toInt() == 55;
    // 0 asks for the company document and 1 for the personal one; any other value keeps the
    // neutral label and an empty mask. With 1 and country 55 the label is "CPF" with mascaraCpf.
    // With 1 and another country it is the configured foreign name, or "CPF" if none is set, with
    // the foreign mask.
    const int forma = F_Entidade2_Detalhe->dbrgFormaJuridica->ItemIndex();
    QString rotulo = QString::fromUtf8("NºDocumento"), mascara;
    if (forma == 0) {
        rotulo = brasil || cfg("NOMENCLATURA_REGISTRO_EXTERIOR").isEmpty()
                     ? QStringLiteral("CNPJ")
                     : cfg("NOMENCLATURA_REGISTRO_EXTERIOR");
        mascara = brasil ? mascaraCnpj : cfg("EXTERIOR_MASCARA_PESSOA_JURID");
    } else if (forma == 1) {
        rotulo = brasil || cfg("EXTERIOR_NOMENCLATURA_FISICA").isEmpty()
                     ? QStringLiteral("CPF")
                     : cfg("EXTERIOR_NOMENCLATURA_FISICA");
        mascara = brasil ? mascaraCpf : cfg("EXTERIOR_MASCARA_PESSOA_FISICA");
    }
    lblCPF_CNPJ->SetCaption(rotulo);
    d->FieldByName(QStringLiteral("CPF_CNPJ"))->SetEditMask(mascara);
    // The separate CNPJ field takes the CNPJ mask whatever the legal form or the country.
    d->FieldByName(QStringLiteral("CNPJ"))->SetEditMask(mascaraCnpj);
}

// ---- Show ------------------------------------------------------------------------------

void TF_Entidade2_Pecuarista::FormShow(TObject *Sender)
{
    // The query is closed when FormCreate found no entity detail, and then there is no row to
    // show.
    if (!Q_Pecuarista->Active())
        return;
    FirstTabField = dbeCPF_CNPJ;
    TF_DetailGrid5::FormShow(Sender);
    pgcPecuarista->SetActivePage(tsDados);
    Q_Previdencia->Close();
    Q_Previdencia->Open();
    // The same setting decides three things: the panel, the window's height and, at the post, the
    // lot checks.
    Lotes = Configurado("LOTES_ABATE_MANUAL_RESERVADOS");
    pnlLotes->SetVisible(Lotes);
    // The window is 89 pixels taller when the lot panel shows.
    SetClientHeight(Lotes ? 502 : 413);
    const bool ativa = Entidade("ATIVA").toInt() != 0;
    // Switches the whole window on or off first; the lines after it make the exceptions, so they
    // have to stay below.
    HabilitaControles(this, ativa);
    if (ativa) {
        // Saving stays off until DS_PecuaristaDataChange sees a change.
        B_Grava->SetEnabled(false);
        Grava1->SetEnabled(false);
    } else {
        // With an inactive entity everything was switched off above, and the user still needs a
        // way out.
        B_Sair->SetEnabled(true);
        Sair1->SetEnabled(true);
    }
    AbreListas();
    // A recorded rate locks the Funrural group; otherwise its controls follow the check box.
    const bool livre =
        pecuarista::Zero(Q_Pecuarista->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->Value());
    // With a rate of 1.5 on record livre is false and the group stays disabled. With 0 or none the
    // group is enabled as a whole and habilitaFunrural then narrows it down to what the check box
    // and the incidence allow.
    if (ativa) {
        HabilitaControles(gbFunrural, livre);
        if (livre)
            habilitaFunrural(
                Q_Pecuarista->FieldByName(QStringLiteral("DESTACA_FUNRURAL"))->AsInteger() == 1);
    }
    // Set last, after both calls that may have changed the check box along with its surroundings.
    DBCheckBox1->SetEnabled(ativa && livre);
    // Has to come at the end: habilitaFunrural may have written 0 and "R" into the row above, and
    // with the flag already set that would switch the save button on before the user touched
    // anything.
    FMostrado = true;
}

// Reads the three lists again for the current farmer. It runs at the show and after each change to
// a list, and brings in the joined columns and what was written by direct statements. For a farmer
// not yet saved the lists open empty.
void TF_Entidade2_Pecuarista::AbreListas()
{
    const QVariant id = Q_Pecuarista->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value();
    for (TQuery *q : {Q_CartaoAssinatura, Q_Processos, Q_Documentos}) {
        q->Close();
        q->ParamByName(QStringLiteral("ID_PECUARISTA"))->SetValue(id);
        q->Open();
    }
}

void TF_Entidade2_Pecuarista::DS_PecuaristaDataChange()
{
    // The data source reports more than the user's edits, such as the open itself, so only changes
    // after the show and on a row being edited count.
    if (!FMostrado || !pecuarista::Editando(Q_Pecuarista))
        return;
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
}

// ---- Funrural --------------------------------------------------------------------------

void TF_Entidade2_Pecuarista::habilitaFunrural(bool destaca)
{
    // Brings the rate and the incidence in line with the check box. A rate of 1.5 with incidence
    // "F" is kept while the box is ticked. Unticking it writes 0 and "R"; ticking it again finds
    // "R", so the rate stays at 0 and closed until "F" is chosen.
    const bool editando = pecuarista::Editando(Q_Pecuarista);
    TField *aliquota = Q_Pecuarista->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"));
    TField *incidencia = Q_Pecuarista->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"));
    // Fields take a value only in edit or insert state; outside it the controls are adjusted but
    // the row is left alone.
    auto semAliquota = [&] {
        if (!editando)
            return;
        aliquota->SetAsFloat(0);
        incidencia->SetAsString(QStringLiteral("R"));
    };
    cxDBRGpFunrural->SetEnabled(destaca);
    if (!destaca)
        semAliquota();
    // The rate is kept only for the incidence on the payroll.
    const bool folha = destaca && incidencia->AsString() == u"F";
    // Covers the ticked box with another incidence; the unticked case was cleared just above.
    if (!folha && destaca)
        semAliquota();
    // Enabled state, read-only flag and colour change together, so the field never looks open
    // while it refuses typing.
    dbeAliquota->SetEnabled(folha);
    dbeAliquota->SetReadOnly(!folha);
    dbeAliquota->SetColor(folha ? clWindow : clBtnFace);
}

void TF_Entidade2_Pecuarista::DBCheckBox1Click(TObject *)
{
    // Clicks raised while the window is still loading its values are ignored; FormShow makes the
    // first call itself.
    if (FMostrado)
        habilitaFunrural(DBCheckBox1->Checked());
}

void TF_Entidade2_Pecuarista::cxDBRGpFunruralClick(TObject *)
{
    // Passes the check box's state, not the group's own: habilitaFunrural reads the chosen
    // incidence from the field.
    if (FMostrado)
        habilitaFunrural(DBCheckBox1->Checked());
}

// ---- Checks and save -------------------------------------------------------------------

void TF_Entidade2_Pecuarista::Q_PecuaristaBeforePost(TDataSet *d)
{
    // Runs inside each Post of the farmer row, so the save button, the close question and
    // GravaAntes all pass the same checks. It gathers the values and settings, leaves the decision
    // to ChecaPecuarista and shows its refusal.
    auto f = [d](const char *c) { return d->FieldByName(QLatin1String(c)); };
    TDadosPecuarista dados;
    TQuery *config = F_Entidade2_Detalhe->Q_ConfigOrlex;
    // With the configuration query closed the country counts as Brasil, so the CNPJ check still
    // applies.
    dados.Brasil = !config->Active() ||
                   config->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))->AsInteger() == 55;
    dados.PossuiCnpj = f("POSSUI_CNPJ")->AsInteger() == 1;
    dados.ValidarCnpjCpf = Configurado("VALIDAR_CNPJ_CPF");
    dados.CpfCnpj = f("CPF_CNPJ")->AsString();
    // The database function is asked only when its answer counts; in the other cases
    // ChecaPecuarista does not look at CnpjValido. Only an answer of "N" makes the number invalid.
    if (dados.Brasil && dados.PossuiCnpj && dados.ValidarCnpjCpf)
        dados.CnpjValido =
            ValorDaConsulta(QStringLiteral("select /*PRG#4370*/ orlex_mat.cnpj(:cnpj) \"valido\""
                                           " from dual"),
                            {{QStringLiteral("cnpj"), f("CNPJ")->AsString()}})
                .toString() != u"N";
    dados.Lotes = Configurado("LOTES_ABATE_MANUAL_RESERVADOS");
    dados.LoteInicial = f("NR_LOTE_INICIAL")->Value();
    dados.LoteFinal = f("NR_LOTE_FINAL")->Value();
    const TRecusaPecuarista recusa = ChecaPecuarista(dados);
    if (recusa.Mensagem.isEmpty())
        return;
    // The focus moves before the message, because Recusa does not return. CanFocus is asked first,
    // since setting the focus on a hidden or disabled control raises an error of its own.
    if (recusa.Cnpj && dbeCNPJ->CanFocus())
        dbeCNPJ->SetFocus();
    pecuarista::Recusa(recusa.Mensagem);
}

bool TF_Entidade2_Pecuarista::GravaDados()
{
    try {
        // Covers the farmer row and the role link together; leaving the block before Keep undoes
        // both.
        TSavepointGuard trabalho(Q_Pecuarista->Database(), QStringLiteral("orlex_pecuarista"));
        // Skipped when an earlier Post went through but its changes were not applied; ApplyUpdates
        // then picks them up from the cache.
        if (pecuarista::Editando(Q_Pecuarista))
            Q_Pecuarista->Post();
        Q_Pecuarista->ApplyUpdates();
        const QVariant entidade = Entidade("ID_ENTIDADE");
        const QVariant tipo =
            F_Entidade2_Detalhe->Q_Parametro_Setup->FieldByName(QStringLiteral("Pecuarista"))
                ->Value();
        const QHash<QString, QVariant> vinculo{{QStringLiteral("E"), entidade},
                                               {QStringLiteral("T"), tipo}};
        // The link is added only when the count is 0, so later saves of the same farmer add no
        // second one: the first save finds 0 and inserts, the next finds 1 and goes on.
        if (ValorDaConsulta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                           " WHERE ID_ENTIDADE = :E AND ID_TIPO_ENTIDADE = :T"),
                            vinculo)
                .toInt() == 0) {
            QHash<QString, QVariant> novo = vinculo;
            novo.insert(QStringLiteral("ID"),
                        PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE")));
            ExecutaComando(QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                          " (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE,"
                                          " ID_TIPO_ENTIDADE) VALUES (:ID, :E, :T)"),
                           novo);
        }
        // Must follow the role link, whose failure has to undo the farmer row too.
        trabalho.Keep();
    } catch (...) {
        // If the Post went through and a later step failed, the row is no longer in edit; it is
        // put back so the user can correct it and save again. A refusal in BeforePost leaves it in
        // edit, and nothing is needed.
        if (Q_Pecuarista->Active() && !pecuarista::Editando(Q_Pecuarista))
            Q_Pecuarista->Edit();
        throw;
    }
    // The cache is emptied only once the savepoint is kept; done earlier, a failure would lose the
    // changes still to be written.
    Q_Pecuarista->CommitUpdates();
    return true;
}

// Writes the farmer row ahead of rows that carry its ID_PECUARISTA. A refused or failed save
// raises out of here, so the caller's own action does not start.
void TF_Entidade2_Pecuarista::GravaAntes()
{
    // UpdatesPending covers a row that is posted but not yet applied.
    if (!pecuarista::Editando(Q_Pecuarista) && !Q_Pecuarista->UpdatesPending())
        return;
    GravaDados();
    // Goes back to edit so the user can carry on; the save button and the close question both
    // depend on that state.
    Q_Pecuarista->Edit();
}

void TF_Entidade2_Pecuarista::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    if (GravaDados()) {
        // Lets the window close without the question in FormCloseQuery. A failed save raises
        // before this line and the window stays open.
        FSalvo = true;
        SetModalResult(mrOk);
    }
}

void TF_Entidade2_Pecuarista::B_SairClick(TObject *)
{
    // Only asks to close; whether changes are saved or dropped is decided in FormCloseQuery.
    SetModalResult(mrCancel);
}

void TF_Entidade2_Pecuarista::FormCloseQuery(TObject *, bool &CanClose)
{
    // No question after a save, with no row being edited, or for an inactive entity, whose
    // controls FormShow disabled.
    if (FSalvo || !pecuarista::Editando(Q_Pecuarista) || Entidade("ATIVA").toInt() == 0)
        return;
    const int r =
        Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDCANCEL) {
        CanClose = false;
    } else if (r == IDYES) {
        // The error is shown here and turned into a refusal to close, so the window stays open
        // with the row in edit.
        try {
            ExecutaOnExit();
            CanClose = GravaDados();
        } catch (...) {
            CanClose = false;
            Application->HandleException(this, std::current_exception());
        }
    } else {
        // Cancel drops the edit in progress, CancelUpdates what was posted to the cache but not
        // applied.
        Q_Pecuarista->Cancel();
        Q_Pecuarista->CancelUpdates();
    }
}

// ---- Signature cards -------------------------------------------------------------------

QString TF_Entidade2_Pecuarista::ArquivoLocal(const QString &nomeGuardado)
{
    QString nome = nomeGuardado;
    // Keeps what follows the last slash or backslash, so a stored path cannot lead out of the
    // temporary folder. In "C:\docs\cartao.pdf" the last separator is at 7 and the name starts at
    // 8; with none found, -1 plus 1 keeps the whole name.
    nome = nome.mid(std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1).trimmed();
    // These would name the folder itself or its parent. The replacement has no extension, so such
    // a file is never opened by either caller.
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        nome = QStringLiteral("arquivo");
    // The name is appended as it is, so the folder has to come with its closing separator.
    return PegaDiretorioTemp() + nome;
}

void TF_Entidade2_Pecuarista::btnIncluirCartaoAssinaturaClick(TObject *)
{
    // Stays outside IncluiCartaoAssinatura, so a refusal of the farmer's own data is not reported
    // as a problem with the card.
    GravaAntes();
    IncluiCartaoAssinatura();
}

// The new card in force: the cards in force until now end today (the database's date), the
// new one with its file, all as one piece of work.
void TF_Entidade2_Pecuarista::IncluiCartaoAssinatura()
{
    const QString filtro = QStringLiteral("(*.txt);;(*.pdf);;(*.doc);;(*.xls)");
    const QString titulo = QString::fromUtf8("Cartão de Assinatura");
    const QString escolhido =
        EscolheArquivo ? EscolheArquivo(titulo, filtro)
                       : QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
    if (escolhido.isEmpty())
        return;
    const QVariant pecuarista = Q_Pecuarista->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value();
    try {
        QFile arquivo(escolhido);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Exception(QString::fromUtf8("Não foi possível ler o arquivo %1: %2")
                                .arg(escolhido, arquivo.errorString()));
        // The file is read in full before the savepoint, so one that cannot be read leaves the
        // database untouched.
        const QByteArray bytes = arquivo.readAll();
        TSavepointGuard trabalho(Q_Pecuarista->Database(), QStringLiteral("orlex_cartao"));
        // Must run before the new row is written: that row has no DATA_VIGENCIA either, which is
        // what marks it as in force, and it would be ended together with the old ones.
        ExecutaComando(QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_ASSINATURA SET DATA_VIGENCIA ="
                                      " SYSDATE WHERE ID_PECUARISTA = :P"
                                      "   AND DATA_VIGENCIA IS NULL"),
                       {{QStringLiteral("P"), pecuarista}});
        const double id = PegaSequencial(QStringLiteral("ORLEX_PEC.SQ_PECUARISTA_ASSINATURA"));
        Q_CartaoAssinatura->Append();
        auto f = [this](const char *c) {
            return Q_CartaoAssinatura->FieldByName(QLatin1String(c));
        };
        f("ID_PECUARISTA_ASSINATURA")->SetValue(id);
        f("ID_PECUARISTA")->SetValue(pecuarista);
        f("USUARIO")->SetAsString(PegaUsuario());
        f("DATA_INCLUSAO")->SetAsFloat(PegaDataServidor());
        // Only the base name is stored, without the user's folder.
        f("CARTAO_ASSINATURA_NOME")->SetAsString(ExtractFileName(escolhido));
        Q_CartaoAssinatura->Post();
        Q_CartaoAssinatura->ApplyUpdates();
        // The list does not carry the content column, so the bytes go in by a direct UPDATE on the
        // new key. The row must already be in the table, hence after ApplyUpdates; otherwise the
        // statement would match nothing.
        const std::unique_ptr<TQuery> q =
            orlex::frame::NovaConsulta({QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_ASSINATURA"),
                                        QStringLiteral("SET CARTAO_ASSINATURA_ARQUIVO = :ARQUIVO"),
                                        QStringLiteral("WHERE ID_PECUARISTA_ASSINATURA = :ID")});
        q->ParamByName(QStringLiteral("ARQUIVO"))->SetAsBlob(bytes);
        q->ParamByName(QStringLiteral("ID"))->SetValue(id);
        q->ExecSQL();
        trabalho.Keep();
        // Follows Keep, so the cache is cleared only when row and file are both in place.
        Q_CartaoAssinatura->CommitUpdates();
    } catch (const EAbort &) {
        // An Abort is meant to be silent and so gets no error box.
        throw;
    } catch (const Exception &e) {
        // By now the savepoint is undone, since its guard went out of scope with the try block.
        // What remains is the list's own state: a row still being inserted is cancelled, a posted
        // one is dropped from the cache, and the reread shows the cards as they stand in the
        // table.
        if (Q_CartaoAssinatura->State() == dsInsert)
            Q_CartaoAssinatura->Cancel();
        Q_CartaoAssinatura->CancelUpdates();
        AbreListas();
        Application->MessageBox(
            QString::fromUtf8("Problemas ao Incluir o Cartão de Assinatura \r") + e.Message(),
            QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
        return;
    }
    AbreListas();
}

void TF_Entidade2_Pecuarista::btnExcluiCartaoAssinaturaClick(TObject *)
{
    if (!Q_CartaoAssinatura->Active() || Q_CartaoAssinatura->IsEmpty())
        return;
    ExcluiRegistro(Q_CartaoAssinatura, true, mrNone);
}

void TF_Entidade2_Pecuarista::btnArquivoClick(TObject *)
{
    if (!Q_CartaoAssinatura->Active() || Q_CartaoAssinatura->IsEmpty())
        return;
    AbreCartaoAssinatura();
}

// The card's file written into the user's private folder under its stored base name,
// readable by the user alone and never executable, then handed to the desktop.
void TF_Entidade2_Pecuarista::AbreCartaoAssinatura()
{
    const std::unique_ptr<TQuery> cartao = AbreConsulta(
        QStringLiteral("SELECT CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO"
                       "  FROM ORLEX_PEC.PECUARISTA_ASSINATURA"
                       " WHERE ID_PECUARISTA_ASSINATURA = :ID"),
        {{QStringLiteral("ID"),
          Q_CartaoAssinatura->FieldByName(QStringLiteral("ID_PECUARISTA_ASSINATURA"))->Value()}});
    // A card without a stored name counts as having no file, because the name decides how it is
    // opened.
    if (cartao->IsEmpty() || cartao->Fields(0)->AsString().trimmed().isEmpty()) {
        MessageDlg(QString::fromUtf8("Cartão de Assinatura não anexado! Verifique."), mtInformation,
                   {mbOK}, 0);
        return;
    }
    try {
        const QString arquivo = ArquivoLocal(cartao->Fields(0)->AsString());
        const QByteArray bytes = cartao->Fields(1)->AsBytes();
        // Tested on the local name, the one the desktop will go by, and before anything is written
        // to disk.
        if (!pecuarista::CartaoDoTipoDoNome(arquivo, bytes)) {
            MessageDlg(QString::fromUtf8("O arquivo do Cartão de Assinatura não é do tipo que o "
                                         "seu nome indica e não foi aberto."),
                       mtWarning, {mbOK}, 0);
            return;
        }
        // NewOnly below refuses an existing file, so the copy left by an earlier opening goes
        // first.
        QFile::remove(arquivo);
        QFile f(arquivo);
        // The order matters: the permissions are narrowed while the file is still empty, and only
        // then do the bytes go in. Comparing the count catches a write that stopped short.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            f.write(bytes) != bytes.size())
            throw Exception(f.errorString());
        // Closed before the hand-over so the whole content is on disk when another program reads
        // it.
        f.close();
        if (!AbreArquivo(arquivo))
            throw Exception(arquivo);
    } catch (const Exception &) {
        // Whatever Exception was raised above, the user gets this one message.
        throw Exception(QString::fromUtf8("Erro ao Abrir o Cartão de Assinatura!"));
    }
}

// ---- Contribution-suspension processes -------------------------------------------------

void TF_Entidade2_Pecuarista::SpeedButton1Click(TObject *)
{
    // A new farmer has to be written first, because the link row carries its key.
    GravaAntes();
    const QVariant pecuarista = Q_Pecuarista->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value();
    // The farmer's key is the system's own number, never typed.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QString::fromUtf8(
            "SELECT P.ID_REINF_PROCESSO \"Chave Processo\","
            " P.NUMERO_PROCESSO \"Número Processo\", P.CODIGO_EMPRESA \"Empresa\","
            " P.INICIO_VALIDADE \"Início Validade\","
            " P.FIM_VALIDADE \"Fim Validade\""
            "  FROM ORLEX_FIS.REINF_PROCESSO P"
            " WHERE NOT EXISTS (SELECT 1 FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL J"
            " WHERE J.ID_REINF_PROCESSO = P.ID_REINF_PROCESSO"
            "   AND J.ID_PECUARISTA = %1)")
            .arg(qint64(pecuarista.toDouble())),
        1, 2, 3, pgWordSearch);
    // Nothing was chosen, and no row has been appended yet.
    if (escolha.isNull())
        return;
    Q_Processos->Append();
    Q_Processos->FieldByName(QStringLiteral("ID_PECUARISTA_PROC_JUDICIAL"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_PEC.SQ_PECUARISTA_PROC_JUDICIAL")));
    Q_Processos->FieldByName(QStringLiteral("ID_PECUARISTA"))->SetValue(pecuarista);
    Q_Processos->FieldByName(QStringLiteral("ID_REINF_PROCESSO"))->SetValue(escolha);
    try {
        // The Post runs Q_ProcessosBeforePost; it stands before the savepoint because it fills
        // only the cache, and a refusal has nothing to undo in the database.
        Q_Processos->Post();
        TSavepointGuard trabalho(Q_Processos->Database(), QStringLiteral("orlex_processo"));
        Q_Processos->ApplyUpdates();
        trabalho.Keep();
        Q_Processos->CommitUpdates();
    } catch (...) {
        // A refused Post leaves the row in insert, and Cancel removes it; a row that was posted
        // but failed to be applied is removed by CancelUpdates.
        if (Q_Processos->State() == dsInsert)
            Q_Processos->Cancel();
        Q_Processos->CancelUpdates();
        throw;
    }
    AbreListas();
}

// A process whose validity another linked process has, or the same process twice, is refused.
void TF_Entidade2_Pecuarista::Q_ProcessosBeforePost(TDataSet *d)
{
    const QHash<QString, QVariant> p{
        {QStringLiteral("P"), d->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value()},
        {QStringLiteral("R"), d->FieldByName(QStringLiteral("ID_REINF_PROCESSO"))->Value()},
        {QStringLiteral("J"),
         d->FieldByName(QStringLiteral("ID_PECUARISTA_PROC_JUDICIAL"))->Value()}};
    // Refused only when start and end are both equal: a linked process from A to B blocks another
    // from A to B, but not one from A to C, even if they overlap. In SQL a null equals nothing, so
    // processes without an end do not clash here. The same process is left to the next check,
    // which has its own message.
    if (ValorDaConsulta(
            QStringLiteral(
                "SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL J"
                "  JOIN ORLEX_FIS.REINF_PROCESSO R ON R.ID_REINF_PROCESSO ="
                " J.ID_REINF_PROCESSO"
                "  JOIN ORLEX_FIS.REINF_PROCESSO N ON N.ID_REINF_PROCESSO = :R"
                " WHERE J.ID_PECUARISTA = :P AND J.ID_PECUARISTA_PROC_JUDICIAL <> :J"
                "   AND J.ID_REINF_PROCESSO <> :R AND R.INICIO_VALIDADE = N.INICIO_VALIDADE"
                "   AND R.FIM_VALIDADE = N.FIM_VALIDADE"),
            p)
            .toInt() > 0)
        pecuarista::Recusa(QString::fromUtf8(
            "Operação Não Permitida. Já Existe Um Processo com a mesma Validade!"));
    // The row's own key is excluded, so changing an existing link does not count against itself.
    if (ValorDaConsulta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL"
                                       " WHERE ID_PECUARISTA = :P AND ID_REINF_PROCESSO = :R"
                                       "   AND ID_PECUARISTA_PROC_JUDICIAL <> :J"),
                        p)
            .toInt() > 0)
        pecuarista::Recusa(
            QString::fromUtf8("Operação Não Permitida. Esse mesmo processo já foi adicionado!"));
}

void TF_Entidade2_Pecuarista::SpeedButton2Click(TObject *)
{
    if (!Q_Processos->Active() || Q_Processos->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    // Delete only marks the row in the cache until ApplyUpdates runs; if that fails, CancelUpdates
    // brings the row back into the list.
    try {
        TSavepointGuard trabalho(Q_Processos->Database(), QStringLiteral("orlex_processo"));
        Q_Processos->Delete();
        Q_Processos->ApplyUpdates();
        trabalho.Keep();
        Q_Processos->CommitUpdates();
    } catch (...) {
        Q_Processos->CancelUpdates();
        throw;
    }
}

// ---- Documents -------------------------------------------------------------------------

void TF_Entidade2_Pecuarista::CriaDocumentos()
{
    // The list leaves the files' bytes out.
    Q_Documentos = NovaQuery(
        this, "Q_Documentos",
        QStringLiteral("SELECT D.ID_PECUARISTA_DOCUMENTOS, D.ID_PECUARISTA, D.DESCRICAO, D.TIPO,"
                       " D.TIPO || ' - ' || T.DESCRICAO DESCRICAO_TIPO, D.DATA_VALIDADE,"
                       " D.RESULTADO, R.DESCRICAO DESCRICAO_RESULTADO, D.DATA_EMISSAO_CERTIDAO,"
                       " D.EXCLUIDO, D.NOME_ARQUIVO, D.ID_INTEGRACAO, D.URL_RETORNO_NICEPLANET"
                       "  FROM ORLEX_PEC.PECUARISTA_DOCUMENTOS D"
                       "  JOIN ORLEX_PEC.V_TIPO_DOC_PECUARISTA_SMGEO T ON T.CODIGO = D.TIPO"
                       "  LEFT JOIN ORLEX_PEC.V_RESULT_DOC_PECUARISTA_SMGEO R ON R.CODIGO ="
                       " D.RESULTADO"
                       " WHERE D.ID_PECUARISTA = :ID_PECUARISTA AND D.EXCLUIDO = 0"
                       " ORDER BY D.ID_PECUARISTA_DOCUMENTOS"));
    Q_Documentos->ParamByName(QStringLiteral("ID_PECUARISTA"))->SetDataType(ftFloat);
    // The UPDATE leaves out ID_INTEGRACAO and URL_RETORNO_NICEPLANET, so an edit made here cannot
    // overwrite them. The INSERT stores a missing ID_INTEGRACAO as 0, the value the buttons read
    // as not integrated.
    UPD_Documentos = NovaAtualizacao(
        this, "UPD_Documentos", Q_Documentos,
        QStringLiteral("INSERT INTO ORLEX_PEC.PECUARISTA_DOCUMENTOS (ID_PECUARISTA_DOCUMENTOS,"
                       " ID_PECUARISTA, DESCRICAO, TIPO, DATA_VALIDADE, URL_RETORNO_NICEPLANET,"
                       " ID_INTEGRACAO, RESULTADO, DATA_EMISSAO_CERTIDAO, EXCLUIDO) VALUES"
                       " (:ID_PECUARISTA_DOCUMENTOS, :ID_PECUARISTA, :DESCRICAO, :TIPO,"
                       " :DATA_VALIDADE, :URL_RETORNO_NICEPLANET, NVL(:ID_INTEGRACAO, 0),"
                       " :RESULTADO, :DATA_EMISSAO_CERTIDAO, :EXCLUIDO)"),
        QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_DOCUMENTOS SET DESCRICAO = :DESCRICAO,"
                       " TIPO = :TIPO, DATA_VALIDADE = :DATA_VALIDADE, RESULTADO = :RESULTADO,"
                       " DATA_EMISSAO_CERTIDAO = :DATA_EMISSAO_CERTIDAO, EXCLUIDO = :EXCLUIDO"
                       " WHERE ID_PECUARISTA_DOCUMENTOS = :OLD_ID_PECUARISTA_DOCUMENTOS"),
        QStringLiteral("DELETE FROM ORLEX_PEC.PECUARISTA_DOCUMENTOS"
                       " WHERE ID_PECUARISTA_DOCUMENTOS = :OLD_ID_PECUARISTA_DOCUMENTOS"));
    DS_Documentos = NovaFonte(this, "DS_Documentos", Q_Documentos);
    // Both descriptions come from joined views and are empty on a new row; left as required, they
    // could stop its Post.
    Q_Documentos->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"DESCRICAO_TIPO", "DESCRICAO_RESULTADO"})
            d->FieldByName(QLatin1String(c))->SetRequired(false);
    };
    // The farmer's key is read from Q_Pecuarista at this moment, so the new document belongs to
    // the row on screen. EXCLUIDO must be 0, since the list shows no others.
    Q_Documentos->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_PECUARISTA_DOCUMENTOS"))
            ->SetValue(PegaSequencial(QStringLiteral("ORLEX_PEC.SQ_PECUARISTA_DOCUMENTOS")));
        d->FieldByName(QStringLiteral("ID_PECUARISTA"))
            ->SetValue(Q_Pecuarista->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value());
        d->FieldByName(QStringLiteral("EXCLUIDO"))->SetAsInteger(0);
        d->FieldByName(QStringLiteral("ID_INTEGRACAO"))->SetAsInteger(0);
    };
    Q_Documentos->BeforePost = [this](TDataSet *d) { Q_DocumentosBeforePost(d); };
    // A posted document is written at once, a savepoint piece of the open transaction.
    Q_Documentos->AfterPost = [](TDataSet *d) {
        // If the write fails, the error leaves through Post and the row stays in the cache; the
        // insert, alter and remove buttons then reopen the lists, which drops it.
        auto *q = static_cast<TQuery *>(d);
        TSavepointGuard trabalho(q->Database(), QStringLiteral("orlex_documento"));
        q->ApplyUpdates();
        trabalho.Keep();
        q->CommitUpdates();
    };
}

void TF_Entidade2_Pecuarista::Q_DocumentosBeforePost(TDataSet *d)
{
    auto f = [d](const char *c) { return d->FieldByName(QLatin1String(c)); };
    // A document being marked as removed skips the checks, so one with incomplete data can still
    // be removed.
    if (f("EXCLUIDO")->AsInteger() == 1)
        return;
    // Ends in Abort, so each call below also ends the check and stops the Post.
    auto recusa = [](const char *texto) {
        MessageDlg(QString::fromUtf8(texto), mtInformation, {mbOK}, 0);
        Abort();
    };
    // Types 2 and 4 need an end of validity; type 1 needs its issue date and result, and no second
    // one of the same day. Other types, and an empty one, which reads as 0, pass unchecked.
    const int tipo = f("TIPO")->AsInteger();
    if ((tipo == 2 || tipo == 4) && f("DATA_VALIDADE")->IsNull())
        recusa("Informe a Data de Validade! ");
    if (tipo != 1)
        return;
    if (f("DATA_EMISSAO_CERTIDAO")->IsNull())
        recusa("Informe a Data de Emissão Certidão! ");
    if (f("RESULTADO")->IsNull())
        recusa("Informe o Resultado! ");
    // TRUNC drops the time, so two certificates issued on one day at 08:00 and 15:00 clash. The
    // document's own key is excluded, so it can be altered without clashing with itself, and
    // removed ones do not count.
    if (ValorDaConsulta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_DOCUMENTOS"
                                       " WHERE ID_PECUARISTA = :P AND TIPO = :T AND EXCLUIDO = 0"
                                       "   AND ID_PECUARISTA_DOCUMENTOS <> :D"
                                       "   AND TRUNC(DATA_EMISSAO_CERTIDAO) = TRUNC(:E)"),
                        {{QStringLiteral("P"), f("ID_PECUARISTA")->Value()},
                         {QStringLiteral("T"), tipo},
                         {QStringLiteral("D"), f("ID_PECUARISTA_DOCUMENTOS")->Value()},
                         {QStringLiteral("E"), f("DATA_EMISSAO_CERTIDAO")->Value()}})
            .toInt() > 0)
        recusa("Não é possível inserir este documento, pois já existe outro documento com a "
               "mesma data de emissão certidão! ");
}

void TF_Entidade2_Pecuarista::btnInserirDocumentoClick(TObject *)
{
    GravaAntes();
    // Runs on each way out, an exception included, so the list matches the table again even after
    // a cancelled or failed entry.
    TScopeExit reabre([this] { AbreListas(); });
    F_EntidadePecuaristaDocumentos->NovoRegistro(Q_Documentos);
}

void TF_Entidade2_Pecuarista::btnAlterarDocumentosClick(TObject *)
{
    if (!Q_Documentos->Active() || Q_Documentos->IsEmpty())
        return;
    // Tested before GravaAntes, so a refused change does not save the farmer as a side effect.
    if (Q_Documentos->FieldByName(QStringLiteral("ID_INTEGRACAO"))->AsInteger() != 0) {
        MessageDlg(QStringLiteral("Já foi integrado a NicePlanet"), mtInformation, {mbOK}, 0);
        return;
    }
    GravaAntes();
    TScopeExit reabre([this] { AbreListas(); });
    F_EntidadePecuaristaDocumentos->AlteraRegistro(Q_Documentos);
}

void TF_Entidade2_Pecuarista::grdDocumentosDBTableView1DblClick(TObject *Sender)
{
    // A double click goes through the button's handler and so meets the same refusals.
    btnAlterarDocumentosClick(Sender);
}

// An integrated document is only marked removed (the monitoring service keeps it); any other
// is deleted.
void TF_Entidade2_Pecuarista::btnExcluirDocumentoClick(TObject *)
{
    if (!Q_Documentos->Active() || Q_Documentos->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    // Set up after the confirmation, so answering "no" leaves the list and its position as they
    // are.
    TScopeExit reabre([this] { AbreListas(); });
    if (Q_Documentos->FieldByName(QStringLiteral("ID_INTEGRACAO"))->AsInteger() != 0) {
        Q_Documentos->Edit();
        Q_Documentos->FieldByName(QStringLiteral("EXCLUIDO"))->SetAsInteger(1);
        // This Post does the writing too: BeforePost lets it through because EXCLUIDO is 1, and
        // AfterPost applies it under a savepoint. The reread then drops the row from the list.
        Q_Documentos->Post();
        return;
    }
    try {
        // Delete does not pass through AfterPost, so the savepoint and ApplyUpdates are needed
        // here.
        TSavepointGuard trabalho(Q_Documentos->Database(), QStringLiteral("orlex_documento"));
        Q_Documentos->Delete();
        Q_Documentos->ApplyUpdates();
        trabalho.Keep();
        Q_Documentos->CommitUpdates();
    } catch (...) {
        Q_Documentos->CancelUpdates();
        throw;
    }
}

void TF_Entidade2_Pecuarista::grdDocumentosDBTableView1Column5PropertiesChange(TObject *)
{
    if (!Q_Documentos->Active() || Q_Documentos->IsEmpty())
        return;
    const QString endereco =
        Q_Documentos->FieldByName(QStringLiteral("URL_RETORNO_NICEPLANET"))->AsString().trimmed();
    // A document without a return address has nothing to fetch, and the click does nothing.
    if (endereco.isEmpty())
        return;
    BaixaRetorno(endereco, Q_Documentos->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString());
}

// Fetches the return file into the temporary folder and gives back its local path, whether or not
// the file is then opened. A bad address, an HTTP status other than 200 or a failed write raises
// an Exception with its own text.
QString TF_Entidade2_Pecuarista::BaixaRetorno(const QString &endereco, const QString &nome)
{
    // Strict mode makes a malformed address invalid instead of quietly repairing it.
    const QUrl url(endereco, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw Exception(QString::fromUtf8("O endereço do arquivo de retorno não é um endereço "
                                          "seguro (https): %1")
                            .arg(endereco));
    THttpSettings ajustes;
    ajustes.CaFile = AutoridadesRetorno;
    // The connection gets 15 seconds; the whole request and the size of the answer have limits of
    // their own.
    ajustes.ConnectTimeoutMs = 15000;
    ajustes.TimeoutMs = TempoRetornoMs;
    ajustes.MaxResponseBytes = LimiteRetorno;
    THttpClient cliente(ajustes);
    const THttpResponse resposta = cliente.Get(url.toString(), {});
    // Any other status is refused, even another success such as 204, so an error page is never
    // stored as the document.
    if (resposta.StatusCode != 200)
        throw Exception(QString::fromUtf8("O arquivo de retorno não pôde ser obtido (HTTP %1).")
                            .arg(resposta.StatusCode));
    // The stored name goes through ArquivoLocal, as a card's does, so the file lands in the
    // temporary folder.
    const QString arquivo = ArquivoLocal(nome);
    QFile::remove(arquivo);
    QFile f(arquivo);
    // As with the cards, the permissions are set before the content is written and the written
    // size is compared with the body's.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(resposta.Body) != resposta.Body.size())
        throw Exception(QString::fromUtf8("Não foi possível gravar o arquivo %1: %2")
                            .arg(arquivo, f.errorString()));
    f.close();
    // Only a PDF is opened: by its name and by its first bytes.
    if (arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
        resposta.Body.startsWith("%PDF-"))
        AbreArquivo(arquivo);
    // A file that is not a PDF stays on disk unopened, and the caller still gets its path.
    return arquivo;
}
