// The customer register's occurrences and blocks, sales agents, label models, price tables and
// CNAE codes: the group's tabs, their data sets at the steps of the window's life, their
// handlers. Every list writes inside the entity detail's open transaction, as a savepoint piece
// of it: nothing here commits or rolls back the detail's work.
#include "partners/U_Entidade2_Cliente.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_ClienteCateg.h"
#include "partners/U_Entidade2_Cliente_Agente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "platform/db/DBGuards.h"

#include <QFile>
#include <QHash>
#include <QTimer>

#include <memory>

using namespace orlex::partners;

namespace cliente_ocorrencias {

// The occurrence types in the order of the record window's choice.
struct TTipoOcorrencia {
    // The one-letter code as the TIPO_CONSULTA column holds it. It is compared exactly, case
    // included.
    const char *Codigo;
    // The text shown for the code, held as UTF-8 bytes and converted when it is read.
    const char *Texto;
};
// These six pairs repeat the DECODE of SqlOcorrencia and have to agree with it. The query gives
// the text when the list is opened, this table gives it when a row is posted, so a type added in
// one place only would show differently before and after a reread.
const TTipoOcorrencia TiposOcorrencia[] = {
    {"E", "Serasa"},         {"S", "SCI"},   {"P", "SPC"}, {"Z", "Sefaz"},
    {"B", "SCPC Boa Vista"}, {"O", "Outras"}};

// Searches the table from the top and returns the text of the first code that matches. An empty or
// unknown code gives a null string, as the DECODE without a default gives NULL in the query.
QString TextoTipoOcorrencia(const QString &codigo)
{
    // The table is plain ASCII codes with UTF-8 texts, hence the two different conversions.
    for (const TTipoOcorrencia &t : TiposOcorrencia)
        if (codigo == QLatin1String(t.Codigo))
            return QString::fromUtf8(t.Texto);
    return QString();
}

// The three columns added to V.* (the shortened history, the type's text and the reason's
// description) exist for display. They are in none of the update statements, so
// Q_OcorrenciaBeforePost fills them again for a row that has changed but has not been reread. The
// newest occurrence comes first.
const char *const SqlOcorrencia =
    "SELECT /*PRG#4358*/ V.*, SUBSTR(V.HISTORICO, 1, 250) HISTORICO_REDUZIDO,\n"
    "       DECODE(V.TIPO_CONSULTA, 'E', 'Serasa', 'S', 'SCI', 'P', 'SPC', 'Z', 'Sefaz',\n"
    "              'B', 'SCPC Boa Vista', 'O', 'Outras') DESC_TIPO_CONSULTA,\n"
    "       (SELECT M.DESCRICAO_MOTIVO_OCORRENCIA FROM ORLEX_FIN.V_MOTIVO_OCORRENCIA_SCPC_BV M\n"
    "         WHERE M.CODIGO_MOTIVO_OCORRENCIA = V.BV_MOTIVO_OCORRENCIA)"
    " DESCRICAO_MOTIVO_OCORRENCIA\n"
    "  FROM ORLEX_FIN.V_OCORRENCIA_CLIENTE V\n"
    " WHERE V.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    " ORDER BY DATA DESC";

// Links with a DATA_EXCLUSAO are left out, which is how a removed representative disappears from
// the list while its row stays in the table. The name comes from the linked entity and falls back
// to the representative's own when there is none. The weekday numbers decoded here are the ones
// NumeroDiaSemana gives back, for example 3 for Terça.
const char *const SqlClienteRepresentante =
    "SELECT /*PRG#4358*/ CR.ID_CLIENTE_REPRESENTANTE, CR.CODIGO_CLIENTE,\n"
    "       CR.CODIGO_REPRESENTANTE, CR.PERIODICIDADE_VISITA, CR.ROTA_VISITA,\n"
    "       CR.SEQUENCIA_VISITA, CR.MEDIA_COMPRA, CR.LIMITE_PEDIDO, CR.DIA_VISITA,\n"
    "       CR.DIA_VISITA2, CR.DIA_MES_VISITA, CR.DATA_EXCLUSAO, CR.USUARIO_EXCLUSAO,\n"
    "       NVL(E.FANTASIA, R.NOME_FANTASIA) FANTASIA, R.ID_ENTIDADE,\n"
    "       DECODE(CR.PERIODICIDADE_VISITA, 'S', 'Semanal', 'B', 'Bi-Semanal', 'Q',\n"
    "              'Quinzenal', 'M', 'Mensal', 'D', 'Diário') DESCRICAO_PERIODICIDADE,\n"
    "       DECODE(CR.DIA_VISITA, 1, 'Domingo', 2, 'Segunda', 3, 'Terça', 4, 'Quarta',\n"
    "              5, 'Quinta', 6, 'Sexta', 7, 'Sábado') DESC_DIA_VISITA,\n"
    "       DECODE(CR.DIA_VISITA2, 1, 'Domingo', 2, 'Segunda', 3, 'Terça', 4, 'Quarta',\n"
    "              5, 'Quinta', 6, 'Sexta', 7, 'Sábado') DESC_DIA_VISITA2\n"
    "  FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR\n"
    "  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
    "  LEFT JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CR.DATA_EXCLUSAO IS NULL\n"
    " ORDER BY CR.ID_CLIENTE_REPRESENTANTE";

// The number of a weekday name (1 Sunday .. 7 Saturday), 0 for any other text.
int NumeroDiaSemana(const QString &nome)
{
    // The numbers start at 1 and the list at 0, so the entry at position 0 gives 1 and the one at
    // position 6 gives 7. The comparison is exact, accents and case included.
    for (int i = 1; i <= 7; ++i)
        if (nome == TF_Entidade2_Cliente_Agente::DiasSemana().at(i - 1))
            return i;
    // Zero is no weekday, so the caller can tell "not found" from a real day.
    return 0;
}

// The file name a stored attachment is written under: its base name only (whatever folder
// the name carries, with either separator), never a name that leaves the folder.
QString NomeBaseAnexo(const QString &nome)
{
    // The two cuts follow one another so that mixed separators are handled too: "a/b\c.txt"
    // becomes "b\c.txt" and then "c.txt". A name that ends in a separator gives an empty string.
    QString base = nome.section(u'/', -1).section(u'\\', -1).trimmed();
    // These two names mean a folder and not a file. They become empty, which btnAbrirAnexoClick
    // treats as having no attachment.
    if (base == u"." || base == u"..")
        base.clear();
    return base;
}

// The statements of the lists written at once.
QHash<QString, QVariant> Cliente(double codigo)
{
    // The key must be spelled as the :CODIGO_CLIENTE parameter of the statements it is passed to.
    return {{QStringLiteral("CODIGO_CLIENTE"), codigo}};
}

// A check-box column of a list posted on each click: a change of the field puts the row in
// editing; the post follows as soon as the click is over (its checks and its write as any
// post's), its failure shown as the program shows errors.
void PostaNoClique(TForm *janela, TDataSource *fonte, const QString &campo)
{
    // The notification also comes without a field or for other columns. Those are ignored, so that
    // typing elsewhere in the row does not post it.
    fonte->OnDataChange = [janela, fonte, campo](TObject *, TField *f) {
        if (!f || f->FieldName().compare(campo, Qt::CaseInsensitive) != 0)
            return;
        // The data set is looked up at the time of the change, not when the handler is installed.
        // A change seen outside editing, such as the one caused by loading a row, must not lead to
        // a post.
        TDataSet *d = fonte->DataSet();
        if (!d || (d->State() != dsEdit && d->State() != dsInsert))
            return;
        // The post waits for the next turn of the event loop, because posting from inside the
        // change notification would act on a row whose change is still under way. The state is
        // tested again there, since the row may have been posted, cancelled or closed in between.
        // With the window's widget as the timer's context, Qt drops the call if the widget is
        // destroyed first.
        QTimer::singleShot(0, janela->Widget(), [janela, d] {
            if (d->Active() && (d->State() == dsEdit || d->State() == dsInsert))
                orlex::ui::Guard(janela, [d] { d->Post(); });
        });
    };
}

} // namespace cliente_ocorrencias

using namespace cliente_ocorrencias;

// ---- The steps of the window's life -----------------------------------------------------

void TF_Entidade2_Cliente::PassoOcorrencias(TPassoCliente passo)
{
    // The window announces each step of its life through this switch. The steps of this group are
    // handled here and the others fall to the default, which does nothing. The data sets must
    // already have been made by CriaConsultasOcorrencias.
    switch (passo) {
    case TPassoCliente::CriaAgente:
        // The agent window is made once with this window as owner and used again by the add and
        // modify buttons, unlike the product line and category windows, which are made for one
        // action.
        F_Entidade2_Cliente_Agente = TF_Entidade2_Cliente_Agente::Create(this);
        if (auto *tabela = dynamic_cast<TTabSheet *>(FindComponent(QStringLiteral("TabSheet4"))))
            tabela->OnShow = [this](TObject *s) { TabSheet4Show(s); };
        break;
    case TPassoCliente::AbreBloqueio:
        // The block history depends on the customer, so it is reopened with the current code and
        // not merely refreshed.
        ReabreDoCliente(Q_Bloqueio);
        break;
    case TPassoCliente::AbreTipoEntidade:
        // This query has no customer parameter, so it is closed and opened directly and not
        // through ReabreDoCliente.
        Q_Tipo_Entidade->Close();
        Q_Tipo_Entidade->Open();
        break;
    case TPassoCliente::AbreOcorrencia:
        ReabreDoCliente(Q_Ocorrencia);
        break;
    case TPassoCliente::AbreClienteLinha:
        ReabreDoCliente(Q_Cliente_Linha);
        break;
    case TPassoCliente::AbreCategoriaPedido:
        ReabreDoCliente(Q_Categoria_Pedido_Cliente);
        break;
    case TPassoCliente::AbreModeloEtiqueta:
        ReabreDoCliente(Q_Modelo_Etiqueta);
        break;
    case TPassoCliente::AbreTabelaPreco:
        ReabreDoCliente(Q_TabelaPreco);
        break;
    case TPassoCliente::AbreCNAE:
        ReabreDoCliente(Q_CNAECliente);
        break;
    case TPassoCliente::EntraAgentes:
        ReabreDoCliente(Q_ClienteRepresentante);
        break;
    case TPassoCliente::PostaTabelaPreco:
        // A price table row still in editing is posted here. That runs Q_TabelaPrecoBeforePost and
        // then, through AfterPost, writes the row; a second default is refused there and the abort
        // passes on to whoever asked for this step.
        if (Q_TabelaPreco->State() == dsEdit || Q_TabelaPreco->State() == dsInsert)
            Q_TabelaPreco->Post();
        break;
    case TPassoCliente::LiberaSubformularios:
        // The window is deleted only if this register owns it, so another owner's window is left
        // alone. The pointer is cleared afterwards so that nothing can reach the destroyed window
        // through it.
        if (F_Entidade2_Cliente_Agente && F_Entidade2_Cliente_Agente->Owner() == this) {
            delete F_Entidade2_Cliente_Agente;
            F_Entidade2_Cliente_Agente = nullptr;
        }
        break;
    default:
        break;
    }
}

// Builds the data sets of the tabs, their update statements, data sources and events, but opens
// none of them; PassoOcorrencias does that later. Posted rows stay in the data set's cache until
// GravaLista applies them with the statements given here. In those statements an :OLD_ parameter
// carries the value from before the change, so the row is still found if its key was altered.
bool TF_Entidade2_Cliente::CriaConsultasOcorrencias()
{
    // "Ocorrências"
    Q_Ocorrencia = NovaQuery(this, "Q_Ocorrencia", QString::fromUtf8(SqlOcorrencia));
    // The parameter is given its type here and its value later, by ReabreDoCliente at each
    // opening.
    Q_Ocorrencia->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // The user and the creation date come from the database at insertion, and the update leaves
    // both out, so editing never changes who created an occurrence or when. The file's name is
    // written by both statements, its content by neither: the insertion starts ARQUIVO as an empty
    // CLOB and the update does not touch it.
    Upd_Ocorrencia = NovaAtualizacao(
        this, "Upd_Ocorrencia", Q_Ocorrencia,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO,"
                       " DATA_AGENDA, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO,"
                       " BV_MOTIVO_OCORRENCIA, USUARIO, DATA_CRIACAO)"
                       " VALUES (:SEQUENCIAL_OCORRENCIA_CLIENTE, :CODIGO_CLIENTE, :DATA,"
                       " :HISTORICO, :DATA_AGENDA, :TIPO_OCORRENCIA, :TIPO_CONSULTA,"
                       " :NOME_ARQUIVO, EMPTY_CLOB(), :BV_MOTIVO_OCORRENCIA, USER, SYSDATE)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.OCORRENCIA_CLIENTE SET"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA, HISTORICO = :HISTORICO,"
                       " DATA_AGENDA = :DATA_AGENDA, TIPO_OCORRENCIA = :TIPO_OCORRENCIA,"
                       " TIPO_CONSULTA = :TIPO_CONSULTA, NOME_ARQUIVO = :NOME_ARQUIVO,"
                       " BV_MOTIVO_OCORRENCIA = :BV_MOTIVO_OCORRENCIA"
                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"),
        QStringLiteral(
            "DELETE /*PRG#4358*/ FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
            " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"));
    DS_Ocorrencia = NovaFonte(this, "DS_Ocorrencia", Q_Ocorrencia);
    // The format is applied after each opening because the fields are there by then. In this
    // notation "nn" stands for minutes, as "mm" is the month.
    Q_Ocorrencia->AfterOpen = [this](TDataSet *) {
        Q_Ocorrencia->FieldByName(QStringLiteral("DATA"))
            ->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    };
    // The two handlers frame a new occurrence: the first gives it its key and starting values, the
    // second checks it and completes the display columns before the post.
    Q_Ocorrencia->AfterInsert = [this](TDataSet *d) { Q_OcorrenciaAfterInsert(d); };
    Q_Ocorrencia->BeforePost = [this](TDataSet *d) { Q_OcorrenciaBeforePost(d); };

    // "Bloqueios": the block history, oldest first.
    Q_Bloqueio =
        NovaQuery(this, "Q_Bloqueio",
                  QStringLiteral("SELECT /*PRG#4358*/ ID_HISTORICO_BLOQUEIO, DATA, MOTIVO,"
                                 " DECODE(TIPO, 'B', 'Bloqueado', 'Desbloqueado') TIPO, USUARIO"
                                 "  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                 " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"
                                 " ORDER BY DATA, ID_HISTORICO_BLOQUEIO"));
    // No update object goes with this list, so it is for reading. Its DECODE turns 'B' into
    // "Bloqueado" and every other value, NULL included, into "Desbloqueado".
    Q_Bloqueio->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    DS_Bloqueio = NovaFonte(this, "DS_Bloqueio", Q_Bloqueio);

    // "Agentes de Vendas"
    Q_Tipo_Entidade = NovaQuery(this, "Q_Tipo_Entidade",
                                QStringLiteral("SELECT /*PRG#4358*/ ID_TIPO_ENTIDADE"
                                               "  FROM ORLEX_VEN.TIPO_ENTIDADE"
                                               " WHERE CODIGO_TIPO_ENTIDADE = 2"));
    Q_ClienteRepresentante =
        NovaQuery(this, "Q_ClienteRepresentante", QString::fromUtf8(SqlClienteRepresentante));
    Q_ClienteRepresentante->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // The insertion leaves out the two exclusion columns, so a new link starts as not removed. The
    // update must carry them, because btnExcluiAgenteClick marks a removal by editing the row and
    // writing it through this statement.
    Upd_ClienteRepresentante = NovaAtualizacao(
        this, "Upd_ClienteRepresentante", Q_ClienteRepresentante,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.CLIENTE_REPRESENTANTE"
                       " (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                       " PERIODICIDADE_VISITA, ROTA_VISITA, SEQUENCIA_VISITA, MEDIA_COMPRA,"
                       " LIMITE_PEDIDO, DIA_VISITA, DIA_VISITA2, DIA_MES_VISITA)"
                       " VALUES (:ID_CLIENTE_REPRESENTANTE, :CODIGO_CLIENTE,"
                       " :CODIGO_REPRESENTANTE, :PERIODICIDADE_VISITA, :ROTA_VISITA,"
                       " :SEQUENCIA_VISITA, :MEDIA_COMPRA, :LIMITE_PEDIDO, :DIA_VISITA,"
                       " :DIA_VISITA2, :DIA_MES_VISITA)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE_REPRESENTANTE SET"
                       " ID_CLIENTE_REPRESENTANTE = :ID_CLIENTE_REPRESENTANTE,"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE,"
                       " CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,"
                       " PERIODICIDADE_VISITA = :PERIODICIDADE_VISITA, ROTA_VISITA = :ROTA_VISITA,"
                       " SEQUENCIA_VISITA = :SEQUENCIA_VISITA, MEDIA_COMPRA = :MEDIA_COMPRA,"
                       " LIMITE_PEDIDO = :LIMITE_PEDIDO, DIA_VISITA = :DIA_VISITA,"
                       " DIA_VISITA2 = :DIA_VISITA2, DIA_MES_VISITA = :DIA_MES_VISITA,"
                       " DATA_EXCLUSAO = :DATA_EXCLUSAO, USUARIO_EXCLUSAO = :USUARIO_EXCLUSAO"
                       " WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                       " WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE"));
    DS_ClienteRepresentante = NovaFonte(this, "DS_ClienteRepresentante", Q_ClienteRepresentante);
    // Both amounts are shown with two decimals; the format affects the display and not the stored
    // value.
    Q_ClienteRepresentante->AfterOpen = [this](TDataSet *) {
        for (const char *c : {"MEDIA_COMPRA", "LIMITE_PEDIDO"})
            Q_ClienteRepresentante->FieldByName(QLatin1String(c))
                ->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    Q_ClienteRepresentante->AfterInsert = [this](TDataSet *d) {
        Q_ClienteRepresentanteAfterInsert(d);
    };
    // Runs for an insertion, a change and the marking of a removal alike, as all three end in a
    // Post. That is why the permission is checked there as well as in the buttons.
    Q_ClienteRepresentante->BeforePost = [this](TDataSet *d) {
        Q_ClienteRepresentanteBeforePost(d);
    };

    // "Preferências por Linha de Produto"
    Q_Cliente_Linha = NovaQuery(
        this, "Q_Cliente_Linha",
        QStringLiteral("SELECT /*PRG#4358*/ LC.ID_LINHA_CLIENTE, LC.SEQUENCIAL_LINHA,"
                       " LC.CODIGO_CLIENTE, LC.LIMITE_DATA_PRODUCAO, L.CODIGO_LINHA, L.DESCRICAO,"
                       " SUBSTR(ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO(LC.ID_LINHA_CLIENTE),1,250)"
                       " SIF_BLOQUEADO"
                       "  FROM ORLEX_VEN.LINHA_CLIENTE LC"
                       "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LC.CODIGO_CLIENTE"
                       "  LEFT JOIN ORLEX_VEN.LINHA L ON L.SEQUENCIAL_LINHA = LC.SEQUENCIAL_LINHA"
                       " WHERE LC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY L.CODIGO_LINHA"));
    Q_Cliente_Linha->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // Just the four columns of LINHA_CLIENTE are written. The line's code and description and
    // SIF_BLOQUEADO come from the joined table and from a database function, and the handlers
    // reread the list to bring them up to date.
    Upd_Cliente_Linha = NovaAtualizacao(
        this, "Upd_Cliente_Linha", Q_Cliente_Linha,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE,"
                       " SEQUENCIAL_LINHA, CODIGO_CLIENTE, LIMITE_DATA_PRODUCAO)"
                       " VALUES (:ID_LINHA_CLIENTE, :SEQUENCIAL_LINHA, :CODIGO_CLIENTE,"
                       " :LIMITE_DATA_PRODUCAO)"),
        QStringLiteral(
            "UPDATE /*PRG#4358*/ ORLEX_VEN.LINHA_CLIENTE SET"
            " ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE, SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA,"
            " CODIGO_CLIENTE = :CODIGO_CLIENTE,"
            " LIMITE_DATA_PRODUCAO = :LIMITE_DATA_PRODUCAO"
            " WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_VEN.LINHA_CLIENTE"
                       " WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE"));
    DS_Cliente_Linha = NovaFonte(this, "DS_Cliente_Linha", Q_Cliente_Linha);
    // The key is taken from the sequence at insertion and not at writing, so the cached row
    // already has its identity when it is posted.
    Q_Cliente_Linha->AfterInsert = [this](TDataSet *) {
        Q_Cliente_Linha->FieldByName(QStringLiteral("ID_LINHA_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_LINHA_CLIENTE")));
        Q_Cliente_Linha->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    };
    // The user works with the line's code, the table stores its SEQUENCIAL_LINHA. The key is
    // looked up before the row is posted; a code that matches no line leaves the key as it was.
    Q_Cliente_Linha->BeforePost = [this](TDataSet *) {
        const QVariant linha =
            PegaValorCampo(QStringLiteral("ORLEX_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                           QStringLiteral("CODIGO_LINHA"), QString(),
                           Q_Cliente_Linha->FieldByName(QStringLiteral("CODIGO_LINHA"))->Value());
        if (!linha.isNull())
            Q_Cliente_Linha->FieldByName(QStringLiteral("SEQUENCIAL_LINHA"))->SetValue(linha);
    };

    // "Categoria Pedido"
    Q_Categoria_Pedido_Cliente = NovaQuery(
        this, "Q_Categoria_Pedido_Cliente",
        QStringLiteral("SELECT /*PRG#4358*/ CL.ID_CATEGORIA_PEDIDO_CLIENTE, CL.CODIGO_CLIENTE,"
                       " CL.SEQUENCIAL_CATEGORIA_PEDIDO, CL.\"DEFAULT\", CP.DESCRICAO,"
                       " DECODE(CL.\"DEFAULT\",0,'',1,'Sim') \"DESCRICAO_DEFAULT\""
                       "  FROM ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE CL"
                       "  LEFT JOIN ORLEX_VEN.CATEGORIA_PEDIDO CP"
                       "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = CL.SEQUENCIAL_CATEGORIA_PEDIDO"
                       " WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY CL.SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria_Pedido_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // DEFAULT is a reserved word in Oracle, so the column name has to stay in double quotes
    // wherever these statements use it.
    Upd_Categoria_Pedido_Cliente = NovaAtualizacao(
        this, "Upd_Categoria_Pedido_Cliente", Q_Categoria_Pedido_Cliente,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE"
                       " (ID_CATEGORIA_PEDIDO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO,"
                       " \"DEFAULT\") VALUES (:ID_CATEGORIA_PEDIDO_CLIENTE, :CODIGO_CLIENTE,"
                       " :SEQUENCIAL_CATEGORIA_PEDIDO, :\"DEFAULT\")"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE SET"
                       " ID_CATEGORIA_PEDIDO_CLIENTE = :ID_CATEGORIA_PEDIDO_CLIENTE,"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE,"
                       " SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO,"
                       " \"DEFAULT\" = :\"DEFAULT\""
                       " WHERE ID_CATEGORIA_PEDIDO_CLIENTE = :OLD_ID_CATEGORIA_PEDIDO_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE"
                       " WHERE ID_CATEGORIA_PEDIDO_CLIENTE = :OLD_ID_CATEGORIA_PEDIDO_CLIENTE"));
    DS_Categoria_Pedido_Cliente =
        NovaFonte(this, "DS_Categoria_Pedido_Cliente", Q_Categoria_Pedido_Cliente);
    // A new link belongs to the current customer, has its key from the sequence and starts as not
    // the default. The two description columns are left to the BeforePost below.
    Q_Categoria_Pedido_Cliente->AfterInsert = [this](TDataSet *) {
        auto campo = [this](const char *c) {
            return Q_Categoria_Pedido_Cliente->FieldByName(QLatin1String(c));
        };
        campo("CODIGO_CLIENTE")->SetAsFloat(CodigoCliente());
        campo("ID_CATEGORIA_PEDIDO_CLIENTE")
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_CATEGORIA_PEDIDO_CLIENTE")));
        campo("DEFAULT")->SetAsInteger(0);
    };
    Q_Categoria_Pedido_Cliente->BeforePost = [this](TDataSet *) {
        auto campo = [this](const char *c) {
            return Q_Categoria_Pedido_Cliente->FieldByName(QLatin1String(c));
        };
        // The category is checked when the row is new or when its category has changed. A link
        // whose category has since become inactive can therefore still be edited in its other
        // columns, for example to change DEFAULT from 1 to 0.
        TField *categoria = campo("SEQUENCIAL_CATEGORIA_PEDIDO");
        if ((Q_Categoria_Pedido_Cliente->State() == dsInsert ||
             categoria->OldValue() != categoria->Value()) &&
            !CategoriaPedidoAtiva(categoria->AsFloat())) {
            // The focus goes to the category's field first, since Abort leaves at once; the row
            // stays in editing for the user to correct.
            Foca(QStringLiteral("dbSequencialCateg"));
            Abort();
        }
        // The category buttons do not reread the list after writing, so the description of the
        // chosen category has to be fetched here for the row to show it.
        campo("DESCRICAO")
            ->SetValue(PegaValorCampo(
                QStringLiteral("ORLEX_VEN.Categoria_Pedido"), QStringLiteral("descricao"),
                QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), categoria->Value()));
        // Gives the text the query's DECODE would give: "Sim" for 1 and nothing for 0.
        campo("DESCRICAO_DEFAULT")
            ->SetAsString(campo("DEFAULT")->AsInteger() == 1 ? QStringLiteral("Sim") : QString());
    };

    // "Modelo Etiqueta": only the active layouts are listed.
    Q_Modelo_Etiqueta =
        NovaQuery(this, "Q_Modelo_Etiqueta",
                  QStringLiteral("SELECT /*PRG#4358*/ CE.ID_CLIENTE_ETIQUETA, CE.CODIGO_CLIENTE,"
                                 " CE.ID_LAYOUT_EXP, LA.DESCRICAO"
                                 "  FROM ORLEX_FIN.CLIENTE_ETIQUETA CE"
                                 "  JOIN ORLEX_VEN.LAYOUT_EXP LA"
                                 "    ON LA.ID_LAYOUT_EXP = CE.ID_LAYOUT_EXP AND LA.ATIVO = 1"
                                 " WHERE CE.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                                 " ORDER BY CE.ID_LAYOUT_EXP"));
    Q_Modelo_Etiqueta->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // DESCRICAO comes from the joined layout table and is not among the columns written.
    Upd_Modelo_Etiqueta = NovaAtualizacao(
        this, "Upd_Modelo_Etiqueta", Q_Modelo_Etiqueta,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.CLIENTE_ETIQUETA"
                       " (ID_CLIENTE_ETIQUETA, CODIGO_CLIENTE, ID_LAYOUT_EXP)"
                       " VALUES (:ID_CLIENTE_ETIQUETA, :CODIGO_CLIENTE, :ID_LAYOUT_EXP)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE_ETIQUETA SET"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE, ID_LAYOUT_EXP = :ID_LAYOUT_EXP"
                       " WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.CLIENTE_ETIQUETA"
                       " WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA"));
    DS_Modelo_Etiqueta = NovaFonte(this, "DS_Modelo_Etiqueta", Q_Modelo_Etiqueta);
    // This list has no AfterPost of its own: btnAdicionaEtiquetaClick posts the row and then calls
    // GravaLista itself.
    Q_Modelo_Etiqueta->AfterInsert = [this](TDataSet *) {
        Q_Modelo_Etiqueta->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetAsFloat(CodigoCliente());
        Q_Modelo_Etiqueta->FieldByName(QStringLiteral("ID_CLIENTE_ETIQUETA"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE_ETIQUETA")));
    };
    // The list is not reread after an addition, so the layout's description is looked up here for
    // display.
    Q_Modelo_Etiqueta->BeforePost = [this](TDataSet *) {
        TField *layout = Q_Modelo_Etiqueta->FieldByName(QStringLiteral("ID_LAYOUT_EXP"));
        Q_Modelo_Etiqueta->FieldByName(QStringLiteral("DESCRICAO"))
            ->SetAsString(
                PegaValorCampo(QStringLiteral("ORLEX_VEN.Layout_exp"), QStringLiteral("descricao"),
                               QStringLiteral("id_layout_exp"), QString(), layout->Value())
                    .toString());
    };

    // "Tabela Preço"
    Q_TabelaPreco = NovaQuery(
        this, "Q_TabelaPreco",
        QStringLiteral("SELECT CT.ID_CLIENTE_TABELA_PRECO, CT.CODIGO_CLIENTE,"
                       " CT.SEQUENCIAL_TABELA_PRECO, CT.PADRAO, TP.NUMERO_TABELA, TP.DESCRICAO"
                       "  FROM ORLEX_FIN.CLIENTE_TABELA_PRECO CT"
                       "  JOIN ORLEX_VEN.TABELA_PRECO TP"
                       "    ON TP.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO"
                       " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY TP.NUMERO_TABELA"));
    Q_TabelaPreco->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // The table's number and description belong to TABELA_PRECO and are read through the join, so
    // the statements write the link's own columns alone.
    updTabelaPreco = NovaAtualizacao(
        this, "updTabelaPreco", Q_TabelaPreco,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO,"
                       " CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO)"
                       " VALUES (:ID_CLIENTE_TABELA_PRECO, :CODIGO_CLIENTE,"
                       " :SEQUENCIAL_TABELA_PRECO, :PADRAO)"),
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE_TABELA_PRECO SET"
                       " ID_CLIENTE_TABELA_PRECO = :ID_CLIENTE_TABELA_PRECO,"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE,"
                       " SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, PADRAO = :PADRAO"
                       " WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO"),
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                       " WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO"));
    DS_TabelaPreco = NovaFonte(this, "DS_TabelaPreco", Q_TabelaPreco);
    // PADRAO is not set here, because whether the new table is the default depends on the list
    // being empty before the insertion. btnAdicionaTabelaPrecoClick works that out and sets it.
    Q_TabelaPreco->AfterInsert = [this](TDataSet *) {
        Q_TabelaPreco->FieldByName(QStringLiteral("ID_CLIENTE_TABELA_PRECO"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO")));
        Q_TabelaPreco->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    };
    Q_TabelaPreco->BeforePost = [this](TDataSet *d) { Q_TabelaPrecoBeforePost(d); };
    // Each post is written at once, as the grid's check box posts without any button that could
    // call GravaLista. It also matters for Q_TabelaPrecoBeforePost, which looks for another
    // default in the database and so needs earlier clicks to be there already.
    Q_TabelaPreco->AfterPost = [this](TDataSet *) { GravaLista(Q_TabelaPreco); };
    // Needs DS_TabelaPreco to exist, and takes over that source's OnDataChange: another handler
    // assigned to it later would end the posting on click.
    PostaNoClique(this, DS_TabelaPreco, QStringLiteral("PADRAO"));

    // "CNAE"
    Q_CNAECliente = NovaQuery(
        this, "Q_CNAECliente",
        QStringLiteral("SELECT /*PRG#4358*/ CC.ID_CNAE_CLIENTE, CC.CODIGO_CLIENTE, CC.ID_CNAE,"
                       " CC.PADRAO, C.CODIGO_CNAE, C.DESCRICAO, C.REVENDA"
                       "  FROM ORLEX_VEN.CNAE_CLIENTE CC"
                       "  JOIN ORLEX_VEN.CNAE C ON C.ID_CNAE = CC.ID_CNAE"
                       " WHERE CC.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY CC.ID_CNAE_CLIENTE"));
    Q_CNAECliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // An existing link can change its PADRAO mark and nothing else. To put another CNAE in its
    // place, the link is removed and a new one added.
    UPD_CNAECliente = NovaAtualizacao(
        this, "UPD_CNAECliente", Q_CNAECliente,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_VEN.CNAE_CLIENTE (ID_CNAE_CLIENTE,"
                       " CODIGO_CLIENTE, ID_CNAE, PADRAO)"
                       " VALUES (:ID_CNAE_CLIENTE, :CODIGO_CLIENTE, :ID_CNAE, :PADRAO)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_VEN.CNAE_CLIENTE SET PADRAO = :PADRAO"
                       " WHERE ID_CNAE_CLIENTE = :OLD_ID_CNAE_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_VEN.CNAE_CLIENTE"
                       " WHERE ID_CNAE_CLIENTE = :OLD_ID_CNAE_CLIENTE"));
    DS_CNAECliente = NovaFonte(this, "DS_CNAECliente", Q_CNAECliente);
    Q_CNAECliente->AfterInsert = [this](TDataSet *) {
        Q_CNAECliente->FieldByName(QStringLiteral("ID_CNAE_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_CNAE_CLIENTE")));
        Q_CNAECliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
        // A new link starts unmarked; btnAdicionaCNAEClick marks it when the customer has no
        // default yet.
        Q_CNAECliente->FieldByName(QStringLiteral("PADRAO"))->SetAsInteger(0);
    };
    Q_CNAECliente->BeforePost = [this](TDataSet *d) { Q_CNAEClienteBeforePost(d); };
    // As with the price tables, a click on the mark is written at once, and ContaCNAEPadrao, which
    // counts in the database, sees it at the next check.
    Q_CNAECliente->AfterPost = [this](TDataSet *) { GravaLista(Q_CNAECliente); };
    PostaNoClique(this, DS_CNAECliente, QStringLiteral("PADRAO"));
    return true;
}

// ---- What the lists share ---------------------------------------------------------------

void TF_Entidade2_Cliente::ReabreDoCliente(TQuery *q)
{
    // Closed first, so that the new customer code takes effect at the opening. The handlers call
    // this after writing as well, to show what the database holds, including joined and computed
    // columns. The query must have a :CODIGO_CLIENTE parameter, which is why Q_Tipo_Entidade does
    // not pass through here.
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    q->Open();
}

// Writes the cached changes of one list. It either returns with everything written or leaves by an
// exception, so the steps a caller puts after it, such as a reread, run on success only.
void TF_Entidade2_Cliente::GravaLista(TQuery *q)
{
    try {
        // The savepoint limits a failure to this list: if the block is left before Keep, only this
        // piece is undone and the rest of the detail's open transaction stays. Keep must therefore
        // come after ApplyUpdates has succeeded.
        TSavepointGuard trabalho(q->Database(), QStringLiteral("orlex_lista_cliente"));
        q->ApplyUpdates();
        trabalho.Keep();
    } catch (const EAbort &) {
        // An abort has already been explained to the user or needs no explanation, so the cache is
        // dropped and the abort goes on without a message. This clause keeps it apart from the
        // database errors below.
        q->CancelUpdates();
        throw;
    } catch (const EDatabaseError &e) {
        // The list's unwritten change is given up; nothing of it reached the database.
        q->CancelUpdates();
        MessageDlg(QStringLiteral("Erro durante a gravação dos dados.\n") + e.Message(), mtError,
                   {mbOK}, 0);
        // The error has been shown, so the caller is stopped with a silent abort and the message
        // does not appear twice.
        Abort();
    }
    // Clears the cache of changes now written; left there, they would be applied a second time by
    // the next GravaLista. Despite its name it ends no transaction.
    q->CommitUpdates();
}

// Answers whether a row of a list can be attached to the customer now, saving pending edits first.
// With comVerificacao the billing postal code and the head office CNPJ are checked before the
// save, the second only if the first passes. A failed check skips the save; the answer then
// depends on the customer already being in the database, so a new one gives false and an existing
// one true.
bool TF_Entidade2_Cliente::ClienteGravadoParaLista(bool comVerificacao)
{
    if (EmEdicao() && (!comVerificacao || (ValidaCEPCobranca(Campo("CEP_COBRANCA")->AsString()) &&
                                           ValidaCNPJMatriz()))) {
        // A save that fails ends here with false, even for a customer that already exists.
        if (!GravaCliente())
            return false;
        // The register's row stays in editing, as after the show.
        if (!EmEdicao())
            qryCliente->Edit();
    }
    // A child row needs its customer written.
    return CodigoCliente() != 0 &&
           !ValorDaConsulta(QStringLiteral("SELECT 1 FROM ORLEX_FIN.CLIENTE"
                                           " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                            Cliente(CodigoCliente()))
                .isNull();
}

// ---- "Ocorrências" ----------------------------------------------------------------------

void TF_Entidade2_Cliente::OcorrenciaClick(TObject *Sender)
{
    // 1.
    if (!btnAdicionaOcorrencia->Enabled() && !btnModificaOcorrencia->Enabled() &&
        !btnExcluiOcorrencia->Enabled())
        return;
    // 2. A customer that could not be saved gets no occurrence.
    if (!ClienteGravadoParaLista(true))
        return;
    // One handler serves the three buttons and the Sender decides the action: removal here,
    // addition or change further down.
    if (Sender == btnExcluiOcorrencia) {
        // 6.
        if (Q_Ocorrencia->IsEmpty())
            return;
        // Occurrences of type Z (Sefaz) may not be removed. Below, the same type is opened for
        // change with its main data not editable.
        if (Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString() == u"Z") {
            MessageDlg(QStringLiteral("Operação não Permitida! Não é possivel excluir uma "
                                      "ocorrência do Tipo Ocorrência Sefaz."),
                       mtError, {mbOK}, 0);
            return;
        }
        if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo},
                       0) != mrYes)
            return;
        // Delete takes the row out of the cached list and GravaLista carries that to the database.
        // If the write fails, CancelUpdates inside GravaLista brings the row back.
        Q_Ocorrencia->Delete();
        GravaLista(Q_Ocorrencia);
        return;
    }
    // 3.
    std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia> janela(
        TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::Create(this));
    // Tells the record window to end its write inside the transaction already open, which belongs
    // to the entity detail. It has to be set before the window is put to work.
    janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    if (Sender == btnAdicionaOcorrencia) {
        // 4.
        janela->EditaDadosPrincipais(true);
        // The insertion runs Q_OcorrenciaAfterInsert, so the window opens on a row that already
        // has its key, date and default type.
        janela->NovoRegistro(Q_Ocorrencia);
    } else if (!Q_Ocorrencia->IsEmpty()) {
        // 5.
        janela->EditaDadosPrincipais(
            Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString() != u"Z");
        janela->AlteraRegistro(Q_Ocorrencia);
    }
}

// A double click on the grid does what the modify button does, and nothing while that button is
// disabled.
void TF_Entidade2_Cliente::DBGrid8DblClick(TObject *)
{
    if (btnModificaOcorrencia->Enabled())
        OcorrenciaClick(btnModificaOcorrencia);
}

// Links a list's menu items to its buttons by name alone: the "mnu" prefix is exchanged for "btn",
// so an item named mnuAdicionaLinha presses btnAdicionaLinha. Renaming one of the two without the
// other leaves the item doing nothing, with no message.
void TF_Entidade2_Cliente::MenuDaListaClick(TObject *Sender)
{
    auto *item = dynamic_cast<TComponent *>(Sender);
    if (!item || !item->Name().startsWith(QLatin1String("mnu")))
        return;
    // A missing component or one that is not a button gives null here. A disabled button is not
    // pressed either, so the menu follows the same permissions as the buttons.
    auto *botao =
        dynamic_cast<TButton *>(FindComponent(QStringLiteral("btn") + item->Name().mid(3)));
    if (botao && botao->Enabled())
        botao->Click();
}

// Shared by the lists: the clicked column leads to its own grid, which is then sorted by it.
void TF_Entidade2_Cliente::ListaTitleClick(TColumn *Column)
{
    if (Column && Column->Grid())
        OrdenaGridPesquisa(Column->Grid(), Column);
}

// Gives a new occurrence its owner, key and starting values. The date comes from the server and
// not from the workstation's clock, so occurrences entered on different machines sort correctly.
void TF_Entidade2_Cliente::Q_OcorrenciaAfterInsert(TDataSet *)
{
    auto campo = [this](const char *c) { return Q_Ocorrencia->FieldByName(QLatin1String(c)); };
    campo("CODIGO_CLIENTE")->SetAsFloat(CodigoCliente());
    campo("SEQUENCIAL_OCORRENCIA_CLIENTE")
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.sq_ocorrencia_cliente")));
    campo("DATA")->SetAsDateTime(PegaDataServidor());
    campo("TIPO_OCORRENCIA")->SetAsInteger(0);
    // The code for "Outras", a type that does not ask for a reason, so the reason of 0 set below
    // is valid from the start.
    campo("TIPO_CONSULTA")->SetAsString(QStringLiteral("O"));
    campo("BV_MOTIVO_OCORRENCIA")->SetAsInteger(0);
}

// Completes the display columns and enforces the link between type and reason: type B must have a
// reason and the other types have none. After it the row agrees with what SqlOcorrencia would
// return.
void TF_Entidade2_Cliente::Q_OcorrenciaBeforePost(TDataSet *)
{
    auto campo = [this](const char *c) { return Q_Ocorrencia->FieldByName(QLatin1String(c)); };
    // 1.
    campo("HISTORICO_REDUZIDO")->SetAsString(campo("HISTORICO")->AsString().left(250));
    // The type decides all that follows, so it is read once and its text is set before the reason
    // is checked.
    const QString tipo = campo("TIPO_CONSULTA")->AsString();
    campo("DESC_TIPO_CONSULTA")->SetAsString(TextoTipoOcorrencia(tipo));
    TField *motivo = campo("BV_MOTIVO_OCORRENCIA");
    if (tipo == u"B") {
        // 2.
        if (motivo->AsInteger() == 0) {
            MessageDlg(QStringLiteral("Atenção! Quando o Tipo Ocorrência for \"SCPC Boa Vista\" o "
                                      "Motivo Ocorrência deve ser informado."),
                       mtWarning, {mbOK}, 0);
            Abort();
        }
        // The description is read from the same view as in SqlOcorrencia, so the list shows the
        // right text without being reread.
        campo("DESCRICAO_MOTIVO_OCORRENCIA")
            ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.V_MOTIVO_OCORRENCIA_SCPC_BV"),
                                      QStringLiteral("DESCRICAO_MOTIVO_OCORRENCIA"),
                                      QStringLiteral("CODIGO_MOTIVO_OCORRENCIA"), QString(),
                                      motivo->Value()));
    } else if (motivo->AsInteger() > 0) {
        // 3.
        motivo->SetAsInteger(0);
        // Reached when the type was changed away from B. An occurrence changed from B with reason
        // 12 to P, for example, ends with reason 0 and no description.
        campo("DESCRICAO_MOTIVO_OCORRENCIA")->Clear();
    }
}

// Writes the attachment of the current occurrence to a temporary file and has the desktop open it.
// Having no list, no row or no usable file name is answered with the same message.
void TF_Entidade2_Cliente::btnAbrirAnexoClick(TObject *)
{
    if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há aquivo em anexo! Verifique."), mtInformation, {mbOK}, 0);
        return;
    }
    // The attachment is read from the table by the occurrence's key. Its columns are then used by
    // position: 0 is the name, 1 the text form and 2 the binary form. The binary form is preferred
    // and the text form, converted to UTF-8, serves when the binary one is NULL, so the order of
    // the SELECT must be kept.
    const std::unique_ptr<TQuery> anexo = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ NOME_ARQUIVO, ARQUIVO, ARQUIVO_OCORRENCIA"
                       "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQ"),
        {{QStringLiteral("SEQ"),
          Q_Ocorrencia->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))->AsFloat()}});
    // The row may have disappeared since the list was opened; that counts as having no attachment.
    const QString nome = anexo->IsEmpty() ? QString() : NomeBaseAnexo(anexo->Fields(0)->AsString());
    if (nome.isEmpty()) {
        MessageDlg(QStringLiteral("Não há aquivo em anexo! Verifique."), mtInformation, {mbOK}, 0);
        return;
    }
    // The stored file under its base name in the user's private folder, readable and writable
    // by the user only and never executable; the desktop opens it.
    const QByteArray conteudo = anexo->Fields(2)->IsNull()
                                    ? anexo->Fields(1)->AsString().toUtf8()
                                    : anexo->Fields(2)->Value().toByteArray();
    // The name is joined to the folder with nothing in between, so PegaDiretorioTemp has to return
    // a path that ends in a separator.
    const QString caminho = PegaDiretorioTemp() + nome;
    QFile arquivo(caminho);
    // An existing file of the same name is replaced. A write of fewer bytes than expected counts
    // as a failure too, so that a truncated file is never opened.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(conteudo) != conteudo.size())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(caminho, arquivo.errorString()));
    // Closing comes before the opening by the desktop, so that the other program finds the whole
    // content on disk.
    arquivo.close();
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!AbreArquivo(caminho))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
}

// ---- "Agentes de Vendas" ----------------------------------------------------------------

void TF_Entidade2_Cliente::Q_ClienteRepresentanteAfterInsert(TDataSet *)
{
    // A new link starts with a weekly visit and zero amounts. The periodicity's code and its text
    // are set together, 'S' and "Semanal" as in the query's DECODE, because the text is not worked
    // out until the list is reread.
    auto campo = [this](const char *c) {
        return Q_ClienteRepresentante->FieldByName(QLatin1String(c));
    };
    campo("ID_CLIENTE_REPRESENTANTE")
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE")));
    campo("CODIGO_CLIENTE")->SetAsFloat(CodigoCliente());
    campo("PERIODICIDADE_VISITA")->SetAsString(QStringLiteral("S"));
    campo("DESCRICAO_PERIODICIDADE")->SetAsString(QStringLiteral("Semanal"));
    campo("MEDIA_COMPRA")->SetAsFloat(0);
    campo("LIMITE_PEDIDO")->SetAsFloat(0);
}

// Last check before a link enters the cache, and the place where the weekday names turn into the
// numbers that are stored.
void TF_Entidade2_Cliente::Q_ClienteRepresentanteBeforePost(TDataSet *)
{
    // The right to maintain representatives holds however the link is written.
    if (!F_Entidade2_Detalhe || !F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente())
        Abort();
    // 7. A name that is none of the seven leaves the number as it is.
    for (auto [nome, numero] : {std::pair{"DESC_DIA_VISITA", "DIA_VISITA"},
                                std::pair{"DESC_DIA_VISITA2", "DIA_VISITA2"}}) {
        // The names are what the row shows and the numbers are what the update statements write:
        // "Terça" in DESC_DIA_VISITA puts 3 in DIA_VISITA. The second visit day is handled the
        // same way.
        const int dia =
            NumeroDiaSemana(Q_ClienteRepresentante->FieldByName(QLatin1String(nome))->AsString());
        if (dia > 0)
            Q_ClienteRepresentante->FieldByName(QLatin1String(numero))->SetAsInteger(dia);
    }
}

// The permission is asked for before the customer is saved, so a user without it causes no write.
void TF_Entidade2_Cliente::btnAdicionaAgenteClick(TObject *)
{
    if (!btnAdicionaAgente->Enabled())
        return;
    // 1.
    if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente())
        return;
    // 2. A customer that could not be saved gets no representative.
    if (ClienteGravadoParaLista(false)) {
        // The customer may just have been saved, so the list is opened for the current code before
        // a row is added to it.
        ReabreDoCliente(Q_ClienteRepresentante);
        F_Entidade2_Cliente_Agente->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
        F_Entidade2_Cliente_Agente->NovoRegistro(Q_ClienteRepresentante);
    }
    // Runs whether or not a link was added, so the list shows the written rows, with the names
    // that come from the joins.
    ReabreDoCliente(Q_ClienteRepresentante);
}

// An existing link implies an existing customer, so there is no call to ClienteGravadoParaLista
// here.
void TF_Entidade2_Cliente::btnModificaAgenteClick(TObject *)
{
    if (!btnModificaAgente->Enabled() || !Q_ClienteRepresentante->Active() ||
        Q_ClienteRepresentante->IsEmpty())
        return;
    if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente())
        return;
    // 3.
    F_Entidade2_Cliente_Agente->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    F_Entidade2_Cliente_Agente->AlteraRegistro(Q_ClienteRepresentante);
}

void TF_Entidade2_Cliente::DBGrid1DblClick(TObject *)
{
    if (btnModificaAgente->Enabled())
        btnModificaAgenteClick(btnModificaAgente);
}

// Removal is a change of two columns written by the update statement, which lets
// AtualizaDataExclusaoAgente find the link later and bring it back.
void TF_Entidade2_Cliente::btnExcluiAgenteClick(TObject *)
{
    if (!btnExcluiAgente->Enabled() || !Q_ClienteRepresentante->Active() ||
        Q_ClienteRepresentante->IsEmpty())
        return;
    if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente())
        return;
    // 4. The link is marked removed, never deleted.
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    // Date and user come from the database session in one query, so both describe the same moment
    // and do not depend on the workstation.
    const std::unique_ptr<TQuery> agora =
        AbreConsulta(QStringLiteral("Select SYSDATE, USER From Dual"));
    // The row must be in editing before its fields are set. The Post that follows runs
    // Q_ClienteRepresentanteBeforePost, which asks for the permission again.
    Q_ClienteRepresentante->Edit();
    Q_ClienteRepresentante->FieldByName(QStringLiteral("DATA_EXCLUSAO"))
        ->SetValue(agora->Fields(0)->Value());
    Q_ClienteRepresentante->FieldByName(QStringLiteral("USUARIO_EXCLUSAO"))
        ->SetValue(agora->Fields(1)->Value());
    Q_ClienteRepresentante->Post();
    GravaLista(Q_ClienteRepresentante);
    // The marked row still stands in the open list; the reread applies the DATA_EXCLUSAO IS NULL
    // filter and takes it away.
    ReabreDoCliente(Q_ClienteRepresentante);
}

void TF_Entidade2_Cliente::btnDetalhesAgenteClick(TObject *)
{
    // The representative register is built with the partner roles.
    MessageDlg(QStringLiteral("A janela de cadastro de representantes ainda não está disponível "
                              "nesta versão."),
               mtInformation, {mbOK}, 0);
}

// Brings a removed link back, so that the same customer and representative do not get a second
// row. It acts only during an insertion and answers true when a link was revived. In that case the
// insertion has been cancelled and the list reread, so the caller has nothing left to post. The
// revived link keeps the visit data it had, since the update clears only the exclusion columns.
bool TF_Entidade2_Cliente::AtualizaDataExclusaoAgente(double p_codigo_cliente,
                                                      double p_codigo_representante)
{
    // 5.
    if (Q_ClienteRepresentante->State() != dsInsert)
        return false;
    // Several removed links can exist for the same pair; the ordering puts the lowest id first.
    const QVariant removido = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ ID_CLIENTE_REPRESENTANTE"
                       "  FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                       " WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_REPRESENTANTE = :REPRESENTANTE"
                       "   AND DATA_EXCLUSAO IS NOT NULL ORDER BY ID_CLIENTE_REPRESENTANTE"),
        {{QStringLiteral("CLIENTE"), p_codigo_cliente},
         {QStringLiteral("REPRESENTANTE"), p_codigo_representante}});
    // With no removed link the insertion is left untouched and goes on normally.
    if (removido.isNull())
        return false;
    // The revival is written inside the detail's transaction, which stays the detail's.
    {
        // The inner block ends the savepoint before the list is cancelled and reopened. An error
        // in the update leaves the block without Keep, which undoes this piece alone and leaves
        // the insertion as it was.
        TSavepointGuard trabalho(Q_ClienteRepresentante->Database(),
                                 QStringLiteral("orlex_revive_agente"));
        // The repeated DATA_EXCLUSAO condition makes the update do nothing if the link has been
        // revived in the meantime.
        ExecutaComando(QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                      "   SET DATA_EXCLUSAO = NULL, USUARIO_EXCLUSAO = NULL"
                                      " WHERE ID_CLIENTE_REPRESENTANTE = :ID"
                                      "   AND DATA_EXCLUSAO IS NOT NULL"),
                       {{QStringLiteral("ID"), removido}});
        trabalho.Keep();
    }
    // The row being inserted is dropped first, then anything left in the cache, so that a later
    // GravaLista cannot write the duplicate. The reopening then shows the revived link.
    Q_ClienteRepresentante->Cancel();
    Q_ClienteRepresentante->CancelUpdates();
    ReabreDoCliente(Q_ClienteRepresentante);
    return true;
}

// ---- "Preferências por Linha de Produto" and "Categoria Pedido" ------------------------

namespace cliente_ocorrencias {

// A record window of the later generation on one of the register's lists, for one action,
// inside the entity detail's transaction.
template <class TJanela> std::unique_ptr<TJanela> JanelaDaLista()
{
    // Created without an owner, so the unique_ptr is the one that destroys it. The callers use it
    // as a temporary: the window exists until the call made on it returns, and is gone before
    // their next statement.
    std::unique_ptr<TJanela> janela(TJanela::Create(nullptr));
    janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    return janela;
}

} // namespace cliente_ocorrencias

// The button is tested first, so a disabled one does not cause the customer to be saved. The
// reread after the window brings the line's description and SIF_BLOQUEADO, which the BeforePost
// does not fill.
void TF_Entidade2_Cliente::btnAdicionaLinhaClick(TObject *)
{
    if (!btnAdicionaLinha->Enabled() || !ClienteGravadoParaLista(false))
        return;
    JanelaDaLista<TF_Entidade2_ClienteLinha>()->NovoRegistro(Q_Cliente_Linha);
    ReabreDoCliente(Q_Cliente_Linha);
}

void TF_Entidade2_Cliente::btnModificaLinhaClick(TObject *)
{
    // The conditions go from cheap to costly: the customer is saved only when there is a row to
    // change.
    if (!btnModificaLinha->Enabled() || !Q_Cliente_Linha->Active() || Q_Cliente_Linha->IsEmpty() ||
        !ClienteGravadoParaLista(false))
        return;
    JanelaDaLista<TF_Entidade2_ClienteLinha>()->AlteraRegistro(Q_Cliente_Linha);
    ReabreDoCliente(Q_Cliente_Linha);
}

void TF_Entidade2_Cliente::btnExcluiLinhaClick(TObject *)
{
    if (!btnExcluiLinha->Enabled() || !Q_Cliente_Linha->Active() || Q_Cliente_Linha->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    // The removal is cached by Delete and written by GravaLista; the list needs no reread, as the
    // remaining rows do not change.
    Q_Cliente_Linha->Delete();
    GravaLista(Q_Cliente_Linha);
}

// Unlike the product lines, this list is not reread after the window closes, because its
// BeforePost already fills both description columns.
void TF_Entidade2_Cliente::btnAdicionaCategoriaClick(TObject *)
{
    if (!btnAdicionaCategoria->Enabled() || !ClienteGravadoParaLista(false))
        return;
    JanelaDaLista<TF_Entidade2_ClienteCateg>()->NovoRegistro(Q_Categoria_Pedido_Cliente);
}

void TF_Entidade2_Cliente::btnModificaCategoriaClick(TObject *)
{
    if (!btnModificaCategoria->Enabled() || !Q_Categoria_Pedido_Cliente->Active() ||
        Q_Categoria_Pedido_Cliente->IsEmpty() || !ClienteGravadoParaLista(false))
        return;
    JanelaDaLista<TF_Entidade2_ClienteCateg>()->AlteraRegistro(Q_Categoria_Pedido_Cliente);
}

void TF_Entidade2_Cliente::btnExcluiCategoriaClick(TObject *)
{
    if (!btnExcluiCategoria->Enabled())
        return;
    // An empty list is answered with a message here, where the product line list simply does
    // nothing.
    if (!Q_Categoria_Pedido_Cliente->Active() || Q_Categoria_Pedido_Cliente->IsEmpty()) {
        Application->MessageBox(QStringLiteral("Não existe nenhum registro para ser excluído!"),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        return;
    }
    // The removal is handed to the category's record window and not done with Delete and
    // GravaLista; the window works inside the detail's transaction as for an addition.
    JanelaDaLista<TF_Entidade2_ClienteCateg>()->ExcluiRegistro(Q_Categoria_Pedido_Cliente, true,
                                                               mrNone);
}

// ---- "Modelo Etiqueta" ------------------------------------------------------------------

void TF_Entidade2_Cliente::btnAdicionaEtiquetaClick(TObject *)
{
    if (!btnAdicionaEtiqueta->Enabled())
        return;
    // A new customer is saved first; one that could not be saved gets no label model.
    if (qryCliente->State() == dsInsert && !ClienteGravadoParaLista(false))
        return;
    // From here on CodigoCliente is the code of a customer present in the database, as the search
    // and the new row both need.
    if (!ClienteGravadoParaLista(false))
        return;
    if (DBGrid_Etiqueta->CanFocus())
        DBGrid_Etiqueta->SetFocus();
    // The search window and its query are shared, so the query is closed before its text is
    // replaced and the text and options are set anew each time.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // Offers the active layouts with destination 'ET' that the customer does not have yet.
    // :wordsearch is not bound here; it goes with the WordSearch option set below.
    q->SQL()->SetText(QStringLiteral("SELECT DISTINCT la.Id_layout_exp \"Código\","
                                     " la.descricao \"Descrição\""
                                     "  FROM ORLEX_VEN.LAYOUT_EXP la"
                                     " WHERE la.descricao LIKE :wordsearch "
                                     "  And la.destino = 'ET' And la.ativo = 1"
                                     "   And la.Id_layout_exp NOT IN (SELECT ce.ID_LAYOUT_EXP"
                                     "  FROM ORLEX_FIN.CLIENTE_ETIQUETA ce"
                                     " WHERE ce.CODIGO_CLIENTE = :CODIGO_CLIENTE)"
                                     " ORDER BY la.descricao"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    // Asks for the code column, because the answer goes straight into ID_LAYOUT_EXP.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // A null answer means nothing was chosen, and it is tested before Append so that no half-made
    // row is left behind.
    if (escolha.isNull())
        return;
    // The order counts: Append runs AfterInsert, which gives the key and the customer; Post runs
    // BeforePost, which needs the layout already set to find its description; GravaLista then
    // writes the row.
    Q_Modelo_Etiqueta->Append();
    Q_Modelo_Etiqueta->FieldByName(QStringLiteral("ID_LAYOUT_EXP"))->SetValue(escolha);
    Q_Modelo_Etiqueta->Post();
    GravaLista(Q_Modelo_Etiqueta);
}

void TF_Entidade2_Cliente::btnExcluiEtiquetaClick(TObject *)
{
    if (!btnExcluiEtiqueta->Enabled() || !Q_Modelo_Etiqueta->Active() ||
        Q_Modelo_Etiqueta->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    Q_Modelo_Etiqueta->Delete();
    GravaLista(Q_Modelo_Etiqueta);
}

// ---- "Tabela Preço" ---------------------------------------------------------------------

void TF_Entidade2_Cliente::TabSheet4Show(TObject *)
{
    // "Tabela Preço" shown: its default is chosen in the grid unless the customer's type
    // keeps the standard price table.
    cxGridTabelaPrecoDBTableView1->SetReadOnly(V_UtilizaTabelaPrecoPadrao);
}

// Allows at most one default price table per customer. Unmarking is not checked, so having no
// default is possible. To move the mark from one table to another, the old one is unmarked first;
// marking the second while the first still has it is refused.
void TF_Entidade2_Cliente::Q_TabelaPrecoBeforePost(TDataSet *)
{
    if (Q_TabelaPreco->FieldByName(QStringLiteral("PADRAO"))->AsInteger() != 1)
        return;
    // The row being posted is excluded by its id, otherwise posting the current default again
    // would find itself. The query sees the detail's uncommitted rows because it runs in the same
    // transaction.
    const QVariant outra = ValorDaConsulta(
        QStringLiteral("SELECT 1 FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                       " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND PADRAO = 1"
                       "   AND ID_CLIENTE_TABELA_PRECO <> :ID"),
        {{QStringLiteral("CODIGO_CLIENTE"), CodigoCliente()},
         {QStringLiteral("ID"),
          Q_TabelaPreco->FieldByName(QStringLiteral("ID_CLIENTE_TABELA_PRECO"))->AsFloat()}});
    if (!outra.isNull()) {
        MessageDlg(QStringLiteral("Atenção! Marque somente uma tabela de preço como padrão!"),
                   mtWarning, {mbOK}, 0);
        // Stops the post, and with it the AfterPost that would write the row.
        Abort();
    }
}

namespace cliente_ocorrencias {

// The refusal of a customer whose type uses the standard price table; true when refused.
bool RecusaTabelaPadrao(TF_Entidade2_Cliente *c)
{
    if (!c->V_UtilizaTabelaPrecoPadrao)
        return false;
    // Names the customer type by code and description, so the user knows where the table is to be
    // changed.
    MessageDlg(QStringLiteral("Atenção! O Tipo deste cliente utiliza Tabela de Preço Padrão, "
                              "favor realizar a manutenção no Tipo de Cliente  ") +
                   c->qryCliente->FieldByName(QStringLiteral("CODIGO_TIPO_CLIENTE"))->AsString() +
                   QStringLiteral(" - ") +
                   c->qryCliente->FieldByName(QStringLiteral("DESCRICAO_TIPO_CLIENTE"))->AsString(),
               mtWarning, {mbOK}, 0);
    return true;
}

// Tells whether price tables are kept per company. Parameters that are closed or empty count as
// not.
bool TabelaDescentralizada(TF_Entidade2_Cliente *c)
{
    return c->Q_ParametrosVenda->Active() && !c->Q_ParametrosVenda->IsEmpty() &&
           c->Q_ParametrosVenda->FieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"))
                   ->AsInteger() == 1;
}

} // namespace cliente_ocorrencias

void TF_Entidade2_Cliente::btnAdicionaTabelaPrecoClick(TObject *)
{
    // 1.
    if (RecusaTabelaPadrao(this))
        return;
    // Comes after the refusal, so a customer who cannot have tables of their own is not saved for
    // nothing.
    if (!ClienteGravadoParaLista(false))
        return;
    // 2. The tables not cancelled that the customer does not have yet (of the company when the
    // price tables are kept per company).
    const bool descentralizada = TabelaDescentralizada(this);
    // A NULL in Cancelado counts as not cancelled, hence the NVL: a plain comparison with NULL
    // would leave those tables out.
    QString sql = QStringLiteral(
        " SELECT /*PRG#4358*/ Numero_Tabela \"Código\" ,Descricao \"Descrição\" ,"
        " Sequencial_Tabela_Preco \"Sequencial Tabela\""
        "  FROM ORLEX_VEN.Tabela_Preco T"
        " WHERE NVL(T.Cancelado, 0) <> 1"
        "   AND T.Sequencial_Tabela_Preco NOT IN (SELECT CT.SEQUENCIAL_TABELA_PRECO"
        "  FROM ORLEX_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
    if (descentralizada)
        sql += QStringLiteral("   AND T.Codigo_empresa = :CODIGO_EMPRESA");
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SQL()->SetText(sql);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    // The parameter exists only if the company condition was added to the text above, so both
    // depend on the same flag.
    if (descentralizada)
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
    // The answer is the table's number, the "Código" column, and not its key; the key is looked up
    // below.
    const QVariant numero = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch);
    if (numero.isNull())
        return;
    // 3.
    const bool primeira = Q_TabelaPreco->IsEmpty();
    // The test for an empty list stands before this line because Append itself makes the list
    // non-empty. The customer's first table becomes the default and later ones do not.
    Q_TabelaPreco->Append();
    Q_TabelaPreco->FieldByName(QStringLiteral("PADRAO"))->SetAsInteger(primeira ? 1 : 0);
    Q_TabelaPreco->FieldByName(QStringLiteral("NUMERO_TABELA"))->SetValue(numero);
    // Turns the number into the key that is stored. When tables are kept per company, the lookup
    // is limited to the same company as the search, so that the number leads to the table that was
    // offered.
    Q_TabelaPreco->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
        ->SetValue(PegaValorCampo(
            QStringLiteral("ORLEX_VEN.TABELA_PRECO"), QStringLiteral("SEQUENCIAL_TABELA_PRECO"),
            QStringLiteral("NUMERO_TABELA"),
            descentralizada ? QStringLiteral("CODIGO_EMPRESA = ") + PegaEmpresa().toString()
                            : QString(),
            numero));
    Q_TabelaPreco->Post();
    // Post has already written the row through AfterPost. The reread fetches the description,
    // which was not filled in above, and puts the row in its place by number.
    ReabreDoCliente(Q_TabelaPreco);
}

// The refusal comes first here too: a customer on the standard table may not remove tables either.
// The list is reread at the end even if the user answers no.
void TF_Entidade2_Cliente::btnExcluiTabelaPrecoClick(TObject *)
{
    if (RecusaTabelaPadrao(this) || !Q_TabelaPreco->Active() || Q_TabelaPreco->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) ==
        mrYes) {
        Q_TabelaPreco->Delete();
        // The automatic write hangs on AfterPost, which a deletion does not run, so GravaLista is
        // called directly.
        GravaLista(Q_TabelaPreco);
    }
    ReabreDoCliente(Q_TabelaPreco);
}

// ---- "CNAE" -----------------------------------------------------------------------------

bool TF_Entidade2_Cliente::PossuiCNAE()
{
    if (!Q_CNAECliente || !Q_CNAECliente->Active())
        return false;
    // A row still in editing is posted first so that it is counted as written. The post can be
    // refused by Q_CNAEClienteBeforePost, in which case the abort leaves this method and there is
    // no answer.
    if (Q_CNAECliente->State() == dsEdit || Q_CNAECliente->State() == dsInsert)
        Q_CNAECliente->Post();
    return !Q_CNAECliente->IsEmpty();
}

// Counts over all of the customer's CNAEs; the 0 means that no row is excluded.
int TF_Entidade2_Cliente::ContaCNAEPadrao()
{
    return ContaCNAEPadrao(0, CodigoCliente());
}

// Counts in the database, not in the list, the CNAEs marked as default. A non-zero idCnaeCliente
// is left out of the count. With links 10 (marked) and 11 (unmarked), asking for 11 gives 1, so
// marking it is refused, while asking for 10 gives 0, so posting it again is allowed.
int TF_Entidade2_Cliente::ContaCNAEPadrao(double idCnaeCliente, double codigoCliente)
{
    QString sql = QStringLiteral("SELECT /*PRG#4358*/ COUNT(*) FROM ORLEX_VEN.CNAE_CLIENTE c"
                                 " WHERE c.CODIGO_CLIENTE = :codigo_cliente AND c.PADRAO = 1");
    QHash<QString, QVariant> p{{QStringLiteral("codigo_cliente"), codigoCliente}};
    if (idCnaeCliente != 0) {
        sql += QStringLiteral(" and c.id_cnae_cliente <> :id_cnae_cliente ");
        p.insert(QStringLiteral("id_cnae_cliente"), idCnaeCliente);
    }
    return ValorDaConsulta(sql, p).toInt();
}

// Keeps at most one default CNAE per customer, by the same rule as the price tables.
void TF_Entidade2_Cliente::Q_CNAEClienteBeforePost(TDataSet *)
{
    TField *padrao = Q_CNAECliente->FieldByName(QStringLiteral("PADRAO"));
    if (padrao->AsInteger() == 1 &&
        ContaCNAEPadrao(Q_CNAECliente->FieldByName(QStringLiteral("ID_CNAE_CLIENTE"))->AsFloat(),
                        CodigoCliente()) > 0) {
        MessageDlg(QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (um) CNAE marcado como "
                                  "padrão"),
                   mtWarning, {mbOK}, 0);
        // The mark is taken back before the abort, so the row left in editing no longer carries
        // the refused default.
        padrao->SetAsInteger(0);
        Abort();
    }
}

void TF_Entidade2_Cliente::btnAdicionaCNAEClick(TObject *)
{
    // 1.
    if (Q_CNAECliente->State() == dsEdit || Q_CNAECliente->State() == dsInsert) {
        try {
            Q_CNAECliente->Post();
        } catch (...) {
            Q_CNAECliente->CancelUpdates();
            return;
        }
    }
    // A CNAE needs its customer written.
    if (qryCliente->State() == dsInsert && !ClienteGravadoParaLista(false))
        return;
    // 2.
    const QString sql = QStringLiteral(
        " SELECT C.CODIGO_CNAE \"Código\", SUBSTR(C.DESCRICAO, 1, 250) \"Descrição\","
        " DECODE(C.REVENDA, 1, 'Sim', 'Não') \"Revenda\""
        "  FROM ORLEX_VEN.CNAE C"
        " WHERE C.ID_CNAE NOT IN (SELECT CC.ID_CNAE FROM ORLEX_VEN.CNAE_CLIENTE CC"
        "                          WHERE CC.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
    // The search offers the codes the customer does not have yet, so the same CNAE cannot be
    // chosen twice.
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SQL()->SetText(sql);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    // The answer is the CODIGO_CNAE of the chosen line; the link stores ID_CNAE, which is looked
    // up next.
    const QVariant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    // 3.
    const QVariant idCnae =
        PegaValorCampo(QStringLiteral("ORLEX_VEN.CNAE"), QStringLiteral("ID_CNAE"),
                       QStringLiteral("CODIGO_CNAE"), QString(), codigo);
    if (idCnae.isNull()) {
        MessageDlg(QStringLiteral("Código CNAE não encontrado! Por favor, verifique."), mtError,
                   {mbOK}, 0);
        return;
    }
    // 4. The first CNAE becomes the default.
    const bool padrao = ContaCNAEPadrao(0, CodigoCliente()) < 1;
    // The count above was taken before this row exists. It looks at marks and not at rows, so a
    // customer who has CNAEs but none marked also gets the new one as default.
    Q_CNAECliente->Append();
    Q_CNAECliente->FieldByName(QStringLiteral("ID_CNAE"))->SetValue(idCnae);
    // The code's own columns, shown in the list.
    const std::unique_ptr<TQuery> cnae =
        AbreConsulta(QStringLiteral("SELECT CODIGO_CNAE, DESCRICAO, REVENDA FROM ORLEX_VEN.CNAE"
                                    " WHERE ID_CNAE = :ID"),
                     {{QStringLiteral("ID"), idCnae}});
    // Copies by column name, so each column of the small query must also be a field of
    // Q_CNAECliente.
    for (int i = 0; i < cnae->FieldCount(); ++i)
        Q_CNAECliente->FieldByName(cnae->Fields(i)->FieldName())
            ->SetValue(cnae->Fields(i)->Value());
    Q_CNAECliente->FieldByName(QStringLiteral("PADRAO"))->SetAsInteger(padrao ? 1 : 0);
    // Runs the check for a second default and then writes the row through AfterPost. That has to
    // happen before RecarregaAposCNAE, which rereads the list and counts the CNAEs in the
    // database.
    Q_CNAECliente->Post();
    // 5.
    RecarregaAposCNAE();
}

// Removing the default CNAE passes the mark to no other. As none is then marked, the next one
// added becomes the default.
void TF_Entidade2_Cliente::btnExcluiCNAEClick(TObject *)
{
    if (!Q_CNAECliente->Active() || Q_CNAECliente->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro?"), mtConfirmation, {mbYes, mbNo},
                   0) != mrYes)
        return;
    Q_CNAECliente->Delete();
    GravaLista(Q_CNAECliente);
    RecarregaAposCNAE();
}

// Derives the customer's CONSUMIDOR_FINAL from the CNAEs in the database, when the configuration
// asks for it. The flag is 1 for a customer with at least one CNAE and none of them for resale. No
// CNAE gives 0, two without resale give 1, and two of which one is for resale give 0. The CNAE
// changes must be written before this is called.
void TF_Entidade2_Cliente::AtualizaConsumidorFinal()
{
    if (ValorDaConsulta(QStringLiteral("SELECT ATUALIZA_CONSUMIDOR_FINAL FROM ORLEX.CONFIG_ORLEX"))
            .toInt() != 1)
        return;
    const QHash<QString, QVariant> cliente = Cliente(CodigoCliente());
    const int cnaes = ValorDaConsulta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.CNAE_CLIENTE"
                                                     " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                                      cliente)
                          .toInt();
    // One CNAE with REVENDA = 1 is enough, so the query only asks whether such a row exists.
    const bool revenda =
        !ValorDaConsulta(QStringLiteral("SELECT 1 FROM ORLEX_VEN.CNAE_CLIENTE CC"
                                        "  JOIN ORLEX_VEN.CNAE C ON C.ID_CNAE = CC.ID_CNAE"
                                        " WHERE CC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                                        "   AND C.REVENDA = 1"),
                         cliente)
             .isNull();
    // Written inside the detail's transaction, which stays the detail's to end.
    TSavepointGuard trabalho(qryCliente->Database(), QStringLiteral("orlex_consumidor_final"));
    // Updates the table directly and not through qryCliente, whose open row still holds the old
    // flag. RecarregaAposCNAE rereads that row for this reason.
    ExecutaComando(QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE"
                                  "   SET CONSUMIDOR_FINAL = :CONSUMIDOR_FINAL"
                                  " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                   {{QStringLiteral("CONSUMIDOR_FINAL"), (cnaes > 0 && !revenda) ? 1 : 0},
                    {QStringLiteral("CODIGO_CLIENTE"), CodigoCliente()}});
    // Without this the savepoint would be undone on leaving and the new flag lost.
    trabalho.Keep();
}

// Called after a CNAE was added or removed. The list is reread, the final consumer flag
// recalculated in the database, and the customer row reloaded with the user's pending edits kept.
void TF_Entidade2_Cliente::RecarregaAposCNAE()
{
    ReabreDoCliente(Q_CNAECliente);
    AtualizaConsumidorFinal();
    // The customer row read again (what the database now holds), then what the user had
    // typed and not yet saved put back, so that the reload loses nothing.
    const bool atualizaConsumidor =
        ValorDaConsulta(QStringLiteral("SELECT ATUALIZA_CONSUMIDOR_FINAL FROM ORLEX.CONFIG_ORLEX"))
            .toInt() == 1;
    // Collected before the Cancel below, which throws the edits away. A field counts as typed when
    // its value differs from the one read from the database.
    QHash<QString, QVariant> digitado;
    if (qryCliente->State() == dsEdit)
        for (int i = 0; i < qryCliente->FieldCount(); ++i) {
            TField *f = qryCliente->Fields(i);
            if (f->Value() != f->OldValue())
                digitado.insert(f->FieldName(), f->Value());
        }
    // When the flag is kept automatically, an older value in the window must not overwrite the one
    // AtualizaConsumidorFinal has just written. With the setting off, the user's own choice is put
    // back like the other fields.
    if (atualizaConsumidor)
        digitado.remove(QStringLiteral("CONSUMIDOR_FINAL"));
    // The edit and the cached changes are dropped first, so that the row can be closed and read
    // again without trying to write anything.
    qryCliente->Cancel();
    qryCliente->CancelUpdates();
    qryCliente->Close();
    // The customer row is found by its entity and not by CODIGO_CLIENTE, so ReabreDoCliente would
    // not serve here.
    qryCliente->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetAsFloat(ValorEntidade("ID_ENTIDADE").toDouble());
    qryCliente->Open();
    // The fields accept values only in editing, and the register's row is expected to stay in
    // editing afterwards.
    qryCliente->Edit();
    // Fields that no longer exist or are read-only are skipped. A QHash has no fixed order, so
    // nothing may depend on the order in which the values return.
    for (auto d = digitado.cbegin(); d != digitado.cend(); ++d)
        if (TField *f = qryCliente->FindField(d.key()); f && !f->ReadOnly())
            f->SetValue(d.value());
}
