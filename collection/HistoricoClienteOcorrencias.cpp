/*
 * Builds and runs the occurrence sheet of the customer history: a filtered grid over a
 * cached-update query, a record dialog on the same data source, and a button that writes an
 * attachment to disk and opens it. The table of kinds feeds the SQL, the filter captions and the
 * text set on post, so these share one source. Cria must run first, since the handlers use the
 * query and controls it makes. Grid, menu and buttons lead to the same click methods, and each
 * edit ends by running the query again under the current filter. Kind "Z" is guarded both in those
 * methods and in the query's delete event.
 */
#include "collection/HistoricoClienteOcorrencias.h"

#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/U_Historico_Cliente_Detalhe_Ocorrencia.h"
#include "frame/C_EntryGrid2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>

namespace orlex::collection {

namespace {

// One kind of occurrence: the code stored in TIPO_CONSULTA, the text shown in the grid, and the
// caption of its radio button. The two texts may differ, so neither can stand in for the other.
struct TipoConsulta {
    const char *Codigo;
    const char *Descricao;
    const char *Filtro;
};
// The kinds in filter order (index 0 is "Todas").
const TipoConsulta kTipos[] = {
    {"E", "Serasa", "Serasa"},
    {"S", "SCI", "CSI"},
    {"P", "SPC", "SPC"},
    {"Z", "Sefaz", "SEFAZ"},
    {"B", "SCPC Boa Vista", "SCPC Boa Vista"},
    {"O", "Outras", "Outras"},
};

// Shared by the click method, which shows it as a message, and by the query's BeforeDelete, which
// throws it.
const QString kSefazExclusao = QStringLiteral(
    "Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.");

QString SqlOcorrencia()
{
    QString casos;
    for (const TipoConsulta &t : kTipos)
        casos += QStringLiteral(" WHEN '%1' THEN '%2'")
                     .arg(QLatin1String(t.Codigo), QString::fromUtf8(t.Descricao));
    // Both texts go in through a single arg call, which replaces %1 and %2 in one pass, so a
    // percent mark inside the first text is not taken for a place marker.
    return QStringLiteral(
               "SELECT O.SEQUENCIAL_OCORRENCIA_CLIENTE, O.CODIGO_CLIENTE, O.DATA, O.HISTORICO,"
               "       O.DATA_AGENDA, O.TIPO_OCORRENCIA, O.TIPO_CONSULTA, O.USUARIO,"
               "       O.DATA_CRIACAO, O.NOME_ARQUIVO, O.BV_MOTIVO_OCORRENCIA,"
               "       SUBSTR(O.HISTORICO, 1, 250) HISTORICO_REDUZIDO,"
               "       CASE O.TIPO_CONSULTA%1 END DESC_TIPO_CONSULTA,"
               "       (SELECT V.DESCRICAO_MOTIVO_OCORRENCIA"
               "          FROM ORLEX_FIN.V_MOTIVO_OCORRENCIA_SCPC_BV V"
               "         WHERE V.CODIGO_MOTIVO_OCORRENCIA = O.BV_MOTIVO_OCORRENCIA)"
               "         DESCRICAO_MOTIVO_OCORRENCIA"
               "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE O"
               " WHERE %2"
               "   AND (:TIPO_CONSULTA = 'TODOS' OR O.TIPO_CONSULTA = :TIPO_CONSULTA)"
               " ORDER BY O.DATA DESC, O.SEQUENCIAL_OCORRENCIA_CLIENTE DESC")
        .arg(casos, NoEscopoClientes(QStringLiteral("O.CODIGO_CLIENTE")));
}

// Places a button in the column right of the grid, which ends at 8 + 884 = 892. Callers step y by
// 34, which leaves 6 between buttons 28 high.
TButton *BotaoOcorrencia(TTabSheet *folha, const char *nome, const QString &texto, int y)
{
    auto *b = new TButton(folha);
    b->SetName(QLatin1String(nome));
    b->SetParent(folha);
    b->SetBounds(900, y, 120, 28);
    b->SetCaption(texto);
    return b;
}

} // namespace

QString TPaginaOcorrencias::DescricaoTipoConsulta(const QString &codigo)
{
    for (const TipoConsulta &t : kTipos)
        if (codigo == QLatin1String(t.Codigo))
            return QString::fromUtf8(t.Descricao);
    return QString();
}

// The result ends in "/", so a file name can be appended directly. The folder is ensured on each
// call, and a failure throws, which btnArquivoClick turns into its error message.
QString TPaginaOcorrencias::PastaAnexos()
{
    const QString pasta = PegaDiretorioTemp() + QStringLiteral("TAVROLEN/");
    if (!ForcePrivateDirectories(pasta))
        throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    return pasta;
}

// When the detail has no such sheet this returns early and the query, grid and dialog stay null;
// Atualiza_Ocorrencia and AbrePagina test for that.
void TPaginaOcorrencias::Cria(IHistoricoClienteDetalhe &detalhe)
{
    FDetalhe = &detalhe;
    TabSheet5 = detalhe.Pagina(QStringLiteral("TabSheet5"));
    if (!TabSheet5)
        return;
    Q_Ocorrencia =
        orlex::frame::NovaConsulta(TabSheet5, QStringLiteral("Q_Ocorrencia"), {SqlOcorrencia()});
    UpdateOcorrencia = new TUpdateSQL(TabSheet5);
    UpdateOcorrencia->SetName(QStringLiteral("UpdateOcorrencia"));
    // The columns computed by the SELECT are absent from these statements, as they have no place
    // in the table. EMPTY_CLOB() stores a zero-length value in ARQUIVO, which is not the same as
    // null.
    UpdateOcorrencia->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE,"
        "  DATA, HISTORICO, DATA_AGENDA, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO)"
        " VALUES (:SEQUENCIAL_OCORRENCIA_CLIENTE, :CODIGO_CLIENTE, :DATA, :HISTORICO,"
        "  :DATA_AGENDA, :TIPO_OCORRENCIA, :TIPO_CONSULTA, :NOME_ARQUIVO, EMPTY_CLOB())"));
    UpdateOcorrencia->ModifySQL()->SetText(QStringLiteral(
        "UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE SET CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA,"
        "  HISTORICO = :HISTORICO, DATA_AGENDA = :DATA_AGENDA,"
        "  TIPO_OCORRENCIA = :TIPO_OCORRENCIA, TIPO_CONSULTA = :TIPO_CONSULTA,"
        "  NOME_ARQUIVO = :NOME_ARQUIVO"
        " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"));
    // The OLD_ prefix binds the key as it was read, so the row is found by its original value.
    UpdateOcorrencia->DeleteSQL()->SetText(QStringLiteral(
        "DELETE FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
        " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"));
    // With cached updates a post or delete stays in the query until the updates are applied; only
    // then do the statements of UpdateOcorrencia run.
    Q_Ocorrencia->SetCachedUpdates(true);
    Q_Ocorrencia->SetUpdateObject(UpdateOcorrencia);
    // Fields are made writable after each open because BeforePost assigns two of these computed
    // columns, which a read-only field would refuse. FindField lets a missing column pass.
    Q_Ocorrencia->AfterOpen = [](TDataSet *d) {
        for (const char *campo :
             {"HISTORICO_REDUZIDO", "DESC_TIPO_CONSULTA", "DESCRICAO_MOTIVO_OCORRENCIA", "USUARIO"})
            if (TField *f = d->FindField(QLatin1String(campo)))
                f->SetReadOnly(false);
        if (TField *f = d->FindField(QStringLiteral("DATA")))
            f->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    };
    // A new occurrence: its key, the customer, now, kind "O".
    Q_Ocorrencia->AfterInsert = [this](TDataSet *d) {
        // The key is taken when the row is inserted, not when it is saved, so an abandoned entry
        // leaves a gap in the numbers.
        d->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_OCORRENCIA_CLIENTE")));
        TDataSet *cliente = FDetalhe->Cliente();
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsVariant());
        d->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(PegaDataServidor());
        d->FieldByName(QStringLiteral("TIPO_OCORRENCIA"))->SetAsInteger(0);
        d->FieldByName(QStringLiteral("TIPO_CONSULTA"))->SetAsString(QStringLiteral("O"));
    };
    // Repeats in memory what the SELECT computes, the first 250 characters and the kind's text, so
    // the grid shows the edited values before the list is read again. Keep the 250 equal to the
    // SUBSTR in the SQL.
    Q_Ocorrencia->BeforePost = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("HISTORICO_REDUZIDO"))
            ->SetAsString(d->FieldByName(QStringLiteral("HISTORICO"))->AsString().left(250));
        d->FieldByName(QStringLiteral("DESC_TIPO_CONSULTA"))
            ->SetAsString(
                DescricaoTipoConsulta(d->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString()));
    };
    // Throwing here stops the delete itself, so the rule holds for any caller that deletes through
    // this query, not just b_excluiClick.
    Q_Ocorrencia->BeforeDelete = [](TDataSet *d) {
        if (d->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString() == u"Z")
            throw Exception(kSefazExclusao);
    };
    DS_Ocorrencia = new TDataSource(TabSheet5);
    DS_Ocorrencia->SetName(QStringLiteral("DS_Ocorrencia"));
    DS_Ocorrencia->SetDataSet(Q_Ocorrencia);

    rgFiltro = new TRadioGroup(TabSheet5);
    rgFiltro->SetName(QStringLiteral("rgFiltro"));
    rgFiltro->SetParent(TabSheet5);
    rgFiltro->SetBounds(8, 4, 880, 44);
    rgFiltro->SetCaption(QStringLiteral("Filtrar "));
    // Seven columns hold "Todas" and the six kinds on one row.
    rgFiltro->SetColumns(7);
    QStringList itens{QStringLiteral("Todas")};
    for (const TipoConsulta &t : kTipos)
        itens << QString::fromUtf8(t.Filtro);
    rgFiltro->SetItems(itens);
    rgFiltro->SetItemIndex(0);
    // Attached after the initial selection, so building the page does not run the query.
    rgFiltro->OnClick = [this](TObject *) { Atualiza_Ocorrencia(); };

    DBGridOcorrencia = new TDBGrid(TabSheet5);
    DBGridOcorrencia->SetName(QStringLiteral("DBGridOcorrencia"));
    DBGridOcorrencia->SetParent(TabSheet5);
    DBGridOcorrencia->SetBounds(8, 54, 884, 300);
    DBGridOcorrencia->SetDataSource(DS_Ocorrencia);
    DBGridOcorrencia->SetReadOnly(true);
    // A click on a column title orders the occurrences by it, as on the history's other lists.
    DBGridOcorrencia->OnTitleClick = [this](TColumn *c) { OrdenaGrid(DBGridOcorrencia, c); };
    DBGridOcorrencia->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 125);
    DBGridOcorrencia->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80);
    DBGridOcorrencia->AddColumn(QStringLiteral("HISTORICO_REDUZIDO"), QStringLiteral("Histórico"),
                                330);
    DBGridOcorrencia->AddColumn(QStringLiteral("DESC_TIPO_CONSULTA"), QStringLiteral("Consulta"),
                                100);
    DBGridOcorrencia->AddColumn(QStringLiteral("DESCRICAO_MOTIVO_OCORRENCIA"),
                                QStringLiteral("Motivo Ocorrência"), 130);
    DBGridOcorrencia->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Anexo"), 120);
    DBGridOcorrencia->OnDblClick = [this](TObject *) { b_modificaClick(); };
    auto *menu = new TPopupMenu(TabSheet5);
    menu->SetName(QStringLiteral("PopupOcorrencia"));
    const std::pair<const char *, std::function<void()>> itensMenu[] = {
        {"Adiciona", [this] { b_adicionaClick(); }},
        {"Modifica", [this] { b_modificaClick(); }},
        {"Exclui", [this] { b_excluiClick(); }},
    };
    for (const auto &[texto, acao] : itensMenu) {
        auto *item = new TMenuItem(TabSheet5);
        item->SetCaption(QString::fromLatin1(texto));
        // The init capture copies the function into the handler. The copy is needed because
        // itensMenu ends with Cria, and C++17 does not allow a structured binding to be captured
        // by name.
        item->OnClick = [acao = acao](TObject *) { acao(); };
        menu->Items()->Add(item);
    }
    DBGridOcorrencia->SetPopupMenu(menu);

    b_adiciona = BotaoOcorrencia(TabSheet5, "b_adiciona", QStringLiteral("Adiciona"), 54);
    b_adiciona->OnClick = [this](TObject *) { b_adicionaClick(); };
    b_modifica = BotaoOcorrencia(TabSheet5, "b_modifica", QStringLiteral("Modifica"), 88);
    b_modifica->OnClick = [this](TObject *) { b_modificaClick(); };
    b_exclui = BotaoOcorrencia(TabSheet5, "b_exclui", QStringLiteral("Exclui"), 122);
    b_exclui->OnClick = [this](TObject *) { b_excluiClick(); };
    b_abrirAnexo = BotaoOcorrencia(TabSheet5, "b_abrirAnexo", QStringLiteral("&Abrir Anexo"), 156);
    b_abrirAnexo->OnClick = [this](TObject *) { btnArquivoClick(); };

    // The record dialog, made once, owned by the detail.
    Dialogo = TF_Historico_Cliente_Detalhe_Ocorrencia::Create(detalhe.Janela());
    Dialogo->Liga(DS_Ocorrencia);
}

// The parameter is changed while the query is closed, and the open then reads the rows again. The
// click methods also rely on this to bring back computed columns and order from the database.
void TPaginaOcorrencias::Atualiza_Ocorrencia()
{
    if (!Q_Ocorrencia)
        return;
    Q_Ocorrencia->Close();
    const int indice = rgFiltro->ItemIndex();
    Q_Ocorrencia->ParamByName(QStringLiteral("TIPO_CONSULTA"))
        ->SetAsString(indice >= 1 && indice <= 6 ? QLatin1String(kTipos[indice - 1].Codigo)
                                                 : QStringLiteral("TODOS"));
    Q_Ocorrencia->Open();
}

// The list has no condition on the occurrence's date; it is read again because the customer scope
// has been rebuilt. This happens even when another sheet is showing.
void TPaginaOcorrencias::Filtrou()
{
    Atualiza_Ocorrencia();
}

void TPaginaOcorrencias::AbrePagina(TTabSheet *pagina, bool)
{
    // The sheet test comes first because the query is null when Cria found no sheet. A list that
    // Filtrou has just opened is not queried a second time.
    if (TabSheet5 && pagina == TabSheet5 && !Q_Ocorrencia->Active())
        Atualiza_Ocorrencia();
}

void TPaginaOcorrencias::b_adicionaClick()
{
    // A row can only be inserted into an open data set, and the sheet may not have been filled
    // yet.
    if (!Q_Ocorrencia->Active())
        Atualiza_Ocorrencia();
    Dialogo->HabilitaCampos(true);
    Dialogo->NovoRegistro(Q_Ocorrencia);
    // The filter still applies, so an entry of kind "O" added under "Serasa" does not appear in
    // the list.
    Atualiza_Ocorrencia();
}

void TPaginaOcorrencias::b_modificaClick()
{
    if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty())
        return;
    // The one dialog instance is reused, so both branches set its fields: without the second, a
    // "Z" row would leave them disabled for the next entry. A "Z" row still opens, after the
    // message, for viewing.
    if (Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString() == u"Z") {
        Dialogo->HabilitaCampos(false);
        MessageDlg(QStringLiteral("Atenção! Não é possível alterar ocorrências do tipo SEFAZ!"),
                   mtInformation, {mbOK}, 0);
    } else {
        Dialogo->HabilitaCampos(true);
    }
    Dialogo->AlteraRegistro(Q_Ocorrencia);
    Atualiza_Ocorrencia();
}

void TPaginaOcorrencias::b_excluiClick()
{
    if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty())
        return;
    // Tested before the dialog is involved, so the user gets a plain message instead of the
    // exception from BeforeDelete.
    if (Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString() == u"Z") {
        MessageDlg(kSefazExclusao, mtError, {mbOK}, 0);
        return;
    }
    Dialogo->ExcluiRegistro(Q_Ocorrencia);
    Atualiza_Ocorrencia();
}

QString TPaginaOcorrencias::btnArquivoClick()
{
    if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty())
        return QString();
    // The contents are fetched here for the selected row alone, as the list's SELECT carries just
    // the file name. The code below reads by position: 0 name, 1 ARQUIVO_OCORRENCIA, 2 ARQUIVO.
    auto anexo = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO_OCORRENCIA, ARQUIVO"
                        "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                        " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQUENCIAL")});
    anexo->ParamByName(QStringLiteral("SEQUENCIAL"))
        ->SetValue(Q_Ocorrencia->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))
                       ->AsVariant());
    anexo->Open();
    // The name the database holds, reduced to its base name: no folder of it is ever used.
    const QString nome =
        anexo->IsEmpty()
            ? QString()
            : ExtractFileName(QString(anexo->Fields(0)->AsString()).replace(u'\\', u'/')).trimmed();
    // A stored "..\docs\nota.pdf" has become "nota.pdf" by now. The names "." and ".." pass
    // through that reduction unchanged but denote folders, so they count as no attachment.
    if (nome.isEmpty() || nome == u"." || nome == u"..") {
        MessageDlg(QStringLiteral("Não há aquivo em anexo! Verifique."), mtInformation, {mbOK}, 0);
        return QString();
    }
    try {
        const QString arquivo = PastaAnexos() + nome;
        // ARQUIVO wins when it is not null and is written as UTF-8 text; otherwise the bytes of
        // ARQUIVO_OCORRENCIA are written unchanged.
        const QByteArray bytes = anexo->Fields(2)->IsNull() ? anexo->Fields(1)->AsBytes()
                                                            : anexo->Fields(2)->AsString().toUtf8();
        QFile saida(arquivo);
        // Truncate replaces an earlier file of the same name, so two occurrences with equal
        // attachment names share one file on disk. A short write counts as a failure.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            saida.write(bytes) != bytes.size())
            throw Exception(saida.errorString());
        // Closed before the program starts, so buffered bytes are on disk when it reads the file.
        saida.close();
        if (!AbreArquivo(arquivo))
            throw Exception(QStringLiteral("O arquivo não pôde ser aberto."));
        return arquivo;
    } catch (const Exception &) {
        MessageDlg(QStringLiteral("Erro ao Abrir o Arquivo! Por favor, anexe novamente!"), mtError,
                   {mbOK}, 0);
        return QString();
    }
}

// Must run before a history detail is created, since the detail makes its pages from the registry
// at that moment. The maker returns a new page for each detail.
void RegistraPaginaOcorrencias()
{
    RegistraPaginaHistorico(QStringLiteral("Ocorrências"),
                            [] { return std::make_unique<TPaginaOcorrencias>(); });
}

} // namespace orlex::collection
