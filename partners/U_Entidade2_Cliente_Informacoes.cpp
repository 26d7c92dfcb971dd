// The customer register's specific information, sections, families and groups, rural
// properties, dependants, contacts, owners and attachments: the group's tabs, their data sets
// at the steps of the window's life, their handlers, and the record windows they open
// (U_Entidade2_Cliente_Informacoes.h).
//
// Every list writes inside the entity detail's open transaction: a record window's save is a
// savepoint piece of it (FimEscrita = NoTrabalhoAberto), a list written at once applies its
// cache in a savepoint of its own; none commits or rolls back the detail's work.
#include "partners/U_Entidade2_Cliente.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/RegrasEntidade.h"
#include "partners/U_Entidade2_Cliente_Informacoes.h"
#include "partners/U_PropriedadeRuralDetalhe.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileDialog>

#include <map>

using namespace orlex::partners;

namespace cliente_informacoes {

// True for a row being changed or a new one not yet posted. A browsed or closed set gives false,
// which the edits' exit handlers use to leave without touching a field.
bool Editando(const TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

// The columns a list shows from the tables it joins are never required of its rows (they are
// looked up, and empty for a code that has none).
void NadaExigido(TDataSet *d, std::initializer_list<const char *> campos)
{
    // The fields are fetched by name, so the set has to be open. Callers therefore run this from
    // AfterOpen, which repeats it at each reopening.
    for (const char *c : campos)
        d->FieldByName(QLatin1String(c))->SetRequired(false);
}

// A column of the current company's price table of that number (Null when it has none).
QVariant TabelaDaEmpresa(const char *coluna, const QVariant &numero)
{
    // The column name is joined into the SQL text because a bind cannot stand for a column, so it
    // has to come from the code, as the literals passed here do. The number and the company are
    // bound. The number alone does not pick the table: the current company's code goes with it.
    return ValorDaConsulta(
        QStringLiteral("SELECT %1 FROM ORLEX_VEN.tabela_preco"
                       " WHERE numero_tabela = :NUMERO"
                       "   AND codigo_empresa = :EMPRESA")
            .arg(QLatin1String(coluna)),
        {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("EMPRESA"), PegaEmpresa()}});
}

// The cached changes of a list written at once, inside the open transaction (a savepoint piece
// of it, undone on failure): the user's rights for the writes are checked first. A refused
// write shows "Erro durante a gravação dos dados." and is abandoned silently; a posted row
// goes back into editing as typed (voltaAEditar), a deletion is given back by its caller.
void GravaJa(TQuery *lista, bool voltaAEditar)
{
    // A post that left nothing in the cache ends here, before the rights are read or a savepoint
    // is opened.
    if (!lista->UpdatesPending())
        return;
    // The rights are read once and each kind of pending change asks for its own. These checks
    // stand before the try block, so an exception from them shows no write error box and does not
    // run the Edit meant for a database refusal.
    const orlex::frame::TDireitos direitos = orlex::frame::LeDireitos();
    if (lista->UpdatesPending(usInserted))
        orlex::frame::ExigeDireito(direitos, orlex::frame::TDireito::Inclusao);
    if (lista->UpdatesPending(usModified))
        orlex::frame::ExigeDireito(direitos, orlex::frame::TDireito::Alteracao);
    if (lista->UpdatesPending(usDeleted))
        orlex::frame::ExigeDireito(direitos, orlex::frame::TDireito::Exclusao);
    try {
        // Keep is reached when ApplyUpdates has gone through. If it throws, the guard is destroyed
        // while the exception leaves the try block, so the savepoint is already settled when the
        // handlers below open a message box.
        TSavepointGuard trabalho(lista->Database(), QStringLiteral("orlex_cliente_lista"));
        lista->ApplyUpdates();
        trabalho.Keep();
    } catch (const EAbort &) {
        // A silent abort raised during the write passes on as it came: no error box, and no return
        // to editing here.
        throw;
    } catch (const EDatabaseError &) {
        // The refused row is still the current one after a post, so Edit lets the user go on from
        // what was typed. After a deletion there is no such row, which is why ExcluiDaLista passes
        // false.
        if (voltaAEditar)
            lista->Edit();
        MessageDlg(QStringLiteral("Erro durante a gravação dos dados."), mtError, {mbOK}, 0);
        Abort();
    }
    // Empties the cache once the savepoint is kept. Without it the same changes would still be
    // pending and the next post would apply them a second time.
    lista->CommitUpdates();
}

// The list's current row deleted after "Deseja excluir o registro ?" and written at once; a
// row not yet posted is only given up; a refused write gives the deletion back.
void ExcluiDaLista(TQuery *lista)
{
    if (MessageDlg(QStringLiteral("Deseja excluir o registro ?"), mtConfirmation, {mbYes, mbNo},
                   0) != mrYes ||
        lista->IsEmpty())
        return;
    // A row still in insertion has reached neither the cache nor the table, so Cancel is enough
    // and the deletion right is not asked for.
    if (lista->State() == dsInsert) {
        lista->Cancel();
        return;
    }
    // Delete just places the deletion in the cache and takes the row out of the list; GravaJa
    // sends it to the table.
    lista->Delete();
    try {
        GravaJa(lista, false);
    } catch (...) {
        // Runs for every exception, a missing right as well as a database refusal, and brings the
        // row back to the list. CancelUpdates drops the whole cache, which suits lists whose posts
        // are written at once and so keep no other change waiting. The exception then goes on to
        // the caller.
        lista->CancelUpdates();
        throw;
    }
}

// The owner row's checks before its post, in their order (see the register's owners).
void ValidaProprietario(TF_Entidade2_Cliente *c, TDataSet *d);

// The rural property's columns and the field names the property window binds to.
const char *const ColunasPropriedade[][2] = {
    {"ID_PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL"},
    {"CODIGO_PROPRIEDADE_RURAL", "Propriedade Rural"},
    {"NOME", "Nome"},
    {"CIDADE", "Cidade"},
    {"FONE", "Fone"},
    {"ENDERECO", "Endereço"},
    {"UF", "UF"},
    {"CEP", "CEP"},
    {"COMPLEMENTO", "Complemento"},
    {"CELULAR", "Celular"},
    {"INSCRICAO_ESTADUAL", "Inscrição Estadual"},
    {"ID_ENTIDADE", "ID_ENTIDADE"},
    {"CARTORIO", "Cartório"},
    {"CIDADE_CARTORIO", "Cidade Cartório"},
    {"UF_CARTORIO", "UF Cartório"},
    {"FONE_CARTORIO", "Fone Cartório"},
    {"AREA_TOTAL", "Área Total"},
    {"UNIDADE_AREA", "Unidade Área"},
    {"AREA_PROPRIA", "Área Própria"},
    {"AREA_ARRENDADA", "Área Arrendada"},
    {"PRODUTOS_USADOS", "Produtos Usados"},
    {"COORDENADA_GEO_REFERENCIADA", "Coordenada Geo-Referenciada"},
    {"PRODUTIVIDADE", "Produtividade"},
    {"UNIDADE_PRODUTIVIDADE", "Unidade Produtividade"},
    {"AGRONOMO", "Agronomo"},
    {"FONE_AGRONOMO", "Fone Agronomo"},
    {"CELULAR_AGRONOMO", "Celular Agronomo"},
    {"CONTATO_AGRONOMO", "Contato Agronomo"},
    {"PLANTIO_DIRETO", "Plantio Direto"},
    {"NIVEL_TECNOLOGICO", "Nível Tecnológico"},
    {"AGRICULTURA_PRECISAO", "Agricultura Precisão"},
    {"POSSUI_AGRICULTURA_PRECISAO", "Possui Agricultura Precisão"},
    {"RESPONSAVEL_TECNICO", "Responsável Técnico"},
    {"FONE_RESPONSAVEL_TECNICO", "Fone Responsável Técnico"},
    {"ADMINISTRADOR", "Administrador"},
    {"FONE_ADMINISTRADOR", "Fone Administrador"},
    {"COMPRADOR", "Comprador"},
    {"FONE_COMPRADOR", "Fone Comprador"},
    {"NOME_GRUPO", "Nome Grupo"},
    {"TIPO_POSSE", "Tipo Posse"},
    {"ID_POSTO_COLETA", "ID_POSTO_COLETA"},
};

} // namespace cliente_informacoes

using namespace cliente_informacoes;

// These pointers are shared by the program, not held per window. Three of the windows are made by
// the creation steps of PassoInformacoes and freed by LiberaSubformularios, so they are null
// before and after; ValidaProprietario tests its one for that reason.
TF_Entidade2_Cliente_Informacao *F_Entidade2_Cliente_Informacao = nullptr;
// This window lives for a single click: sbInsFamiliaGrupoClick and sbEditFamiliaGrupoClick each
// make it, show it and set the pointer back to null on the way out.
TF_Entidade2_Cliente_Grupo *F_Entidade2_Cliente_Grupo = nullptr;
TF_Entidade2_Cliente_Dependente *F_Entidade2_Cliente_Dependente = nullptr;
TF_Entidade2_Cliente_Proprietario *F_Entidade2_Cliente_Proprietario = nullptr;

namespace orlex::partners {

// Takes the number with or without punctuation, since the digits are gathered first. Worked
// number: 11.222.333/0001-81 gives the sum 102 over the first twelve digits, 102 % 11 = 3, so the
// first check digit is 8. With it the sum is 120, 120 % 11 = 10, and the second is 1. Both match,
// so the text is valid.
bool CnpjValido(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    // The size is tested first, so at(0) is not reached on an empty string. Numbers of one
    // repeated digit are refused apart because the arithmetic can accept them: fourteen zeros give
    // the sum 0 and both check digits 0.
    if (d.size() != 14 || d.count(d.at(0)) == 14)
        return false;
    // Weights 5..2 9..2 for the first digit, 6..2 9..2 for the second (modulo 11).
    auto digito = [&d](int n) {
        // One table serves both digits. The index 13 - n + i starts at 1 (weight 5) for n = 12 and
        // at 0 (weight 6) for n = 13, and in both cases the last digit read gets weight 2.
        static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * pesos[13 - n + i];
        const int r = soma % 11;
        // A remainder of 0 or 1 would give 11 or 10, which is not a single digit, so both become
        // 0.
        return r < 2 ? 0 : 11 - r;
    };
    return digito(12) == d.at(12).digitValue() && digito(13) == d.at(13).digitValue();
}

// Called when the value's edit is left and again before the row is posted. It returns quietly for
// an accepted value; a refused one gets a message and an Abort, which stops whichever of the two
// was under way.
void ValidaValorInformacao(const QVariant &idTipo, const QString &valor)
{
    // Without a type there is no list of values to compare with, so any text passes.
    if (idTipo.isNull())
        return;
    const QVariant restricao =
        ValorDaConsulta(QStringLiteral("SELECT restricao_valor FROM ORLEX_FIN.tipo_informacao"
                                       " WHERE id_tipo_informacao = :ID"),
                        {{QStringLiteral("ID"), idTipo}});
    // Just the value 1 restricts the type to its registered values. A Null, or a type that is not
    // found, converts to 0 and leaves the value free.
    if (restricao.toInt() != 1)
        return;
    // The query selects the constant 1, so a Null result means that no row has this type with
    // exactly this value. The text is compared as typed, with no change of case and no trimming.
    if (!ValorDaConsulta(QStringLiteral("SELECT 1 FROM ORLEX_FIN.TIPO_INFORMACAO_VALOR"
                                        " WHERE ID_TIPO_INFORMACAO = :ID AND VALOR = :VALOR"),
                         {{QStringLiteral("ID"), idTipo}, {QStringLiteral("VALOR"), valor}})
             .isNull())
        return;
    MessageDlg(QString::fromUtf8("Valor inválido para este tipo de informação !"), mtError, {mbOK},
               0);
    Abort();
}

} // namespace orlex::partners

namespace cliente_informacoes {

// A check of the owner that fails: its error box, then the post refused silently (the record
// window stays open with the row as typed).
[[noreturn]] void RecusaProprietario(const char *texto)
{
    MessageDlg(QString::fromUtf8(texto), mtError, {mbOK}, 0);
    // Abort throws, so callers can treat the call as the end of the checks and need no return or
    // else after it.
    Abort();
}

// Runs as the owners' BeforePost: a normal return lets the row be posted, and an exception from
// any step keeps it in editing. The first step depends on one setting and the other three on
// another, so either group can be off while the other runs. The stored shares are read from the
// table, and old_percentual has to be set by the button handler before the record window opens.
void ValidaProprietario(TF_Entidade2_Cliente *c, TDataSet *d)
{
    // Two readings of the same document: the field's value serves the check digits and the
    // comparison with the customer, the text in the edit serves the length and the search for
    // other customers. With no record window, the field stands for both.
    const QString cpf = d->FieldByName(QStringLiteral("CPF"))->AsString();
    const QString digitado =
        F_Entidade2_Cliente_Proprietario ? F_Entidade2_Cliente_Proprietario->DBEdit2->Text() : cpf;
    // 1. The document by its length (the check never ends the entity detail's transaction).
    if (PegaConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1) {
        // The length decides which message is given. A text of 12 or 13 characters is an
        // incomplete CNPJ, and one below 11, an empty one included, is an invalid CPF. With
        // exactly 11 or 14 the check digits decide.
        const qsizetype l = digitado.size();
        if (l > 11 && l < 14)
            RecusaProprietario("CNPJ inválido !");
        if (l < 11)
            RecusaProprietario("CPF inválido !");
        if (l == 11 && !CpfValido(cpf))
            RecusaProprietario("CPF inválido !");
        if (l == 14 && !CnpjValido(cpf))
            RecusaProprietario("CNPJ inválido !");
    }
    // Everything below belongs to the credit limit approval. With the setting at another value, an
    // owner is posted without the share total being looked at.
    if (PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() != 1)
        return;
    // 2. Not the customer's own document.
    if (F_Entidade2_Detalhe && F_Entidade2_Detalhe->qryEntidade->Active() &&
        cpf ==
            F_Entidade2_Detalhe->qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString())
        RecusaProprietario("CPF/CNPJ Inválido !");
    // 3. The shares: the stored ones, this owner's stored share replaced by the typed one
    // (compared in hundredths, as they are stored).
    const double armazenado =
        ValorDaConsulta(QStringLiteral("SELECT NVL(SUM(PERCENTUAL), 0)"
                                       "  FROM ORLEX_FIN.CLIENTE_PROPRIETARIO"
                                       " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                        {{QStringLiteral("CODIGO_CLIENTE"), c->CodigoClienteAtual()}})
            .toDouble();
    // Example with a stored total of 80 of which this owner has 30: typing 50 gives (80 - 30 + 50)
    // * 100 = 10000, typing 40 gives 9000 and typing 60 gives 11000. For a new owner
    // old_percentual is 0, so nothing is taken off. Rounding to a whole number keeps shares such
    // as 33.33, 33.33 and 33.34 from missing 100 by a binary fraction.
    const qint64 soma = qRound64(
        (armazenado - c->old_percentual + d->FieldByName(QStringLiteral("PERCENTUAL"))->AsFloat()) *
        100);
    // Below 100% the user is told and the post goes on, since owners are entered one by one and
    // the total grows to 100. Above it the row is refused, and exactly 100% gives no message.
    if (soma < 10000)
        MessageDlg(QString::fromUtf8("Percentual sobre participação não Excedeu 100%"), mtWarning,
                   {mbOK}, 0);
    else if (soma > 10000)
        RecusaProprietario("Percentual sobre participação Excede 100%");
    // 4. The other customers this partner owns a share of.
    const std::unique_ptr<TQuery> outros = AbreConsulta(
        QStringLiteral("SELECT DISTINCT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE_PROPRIETARIO"
                       " WHERE CPF = :CPF ORDER BY CODIGO_CLIENTE"),
        {{QStringLiteral("CPF"), digitado}});
    // DISTINCT gives each customer once, in code order, ready to be listed in the question. With
    // no code found there is nothing to ask and the row is posted.
    QStringList codigos;
    for (; !outros->Eof(); outros->Next())
        codigos << outros->Fields(0)->AsString();
    if (codigos.isEmpty())
        return;
    // The name comes from the edit when the record window exists, so the question shows it as
    // typed; otherwise the row's own field is used.
    const QString nome = F_Entidade2_Cliente_Proprietario
                             ? F_Entidade2_Cliente_Proprietario->DBEdit1->Text()
                             : d->FieldByName(QStringLiteral("NOME"))->AsString();
    // Any answer but Yes aborts the post, with no second message, and the owner's row stays in
    // editing.
    if (MessageDlg(QString::fromUtf8("O sócio ") + nome +
                       QString::fromUtf8(" é também sócio do(s) seguinte(s) cliente(s): ") +
                       codigos.join(QStringLiteral(", ")) + QStringLiteral(".") +
                       QString::fromUtf8(" Deseja continuar o Cadastramento do mesmo?"),
                   mtInformation, {mbYes, mbNo}, 0) != mrYes)
        Abort();
}

} // namespace cliente_informacoes

// ---- The data sets ------------------------------------------------------------------------

void TF_Entidade2_Cliente::CriaConsultasInformacoes()
{
    // Specific information: the suppliers of the customer's rows, then one supplier's rows.
    Q_Entidade2_Fornecedor = NovaQuery(
        this, "Q_Entidade2_Fornecedor",
        QStringLiteral("SELECT X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL FROM"
                       " (SELECT DISTINCT CF.CODIGO_CLIENTE, CF.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL"
                       "    FROM ORLEX_FIN.CLIENTE_FORNECEDOR CF"
                       "    JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
                       "CF.CODIGO_FORNECEDOR) X"
                       " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY X.CODIGO_FORNECEDOR"));
    // ReabreLista fills this parameter by position, as the query's first. Any list reopened
    // through it has to keep the customer's code as its first parameter.
    Q_Entidade2_Fornecedor->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    DS_Entidade2_Fornecedor = NovaFonte(this, "DS_Entidade2_Fornecedor", Q_Entidade2_Fornecedor);
    // Each move of the supplier list (and its opening) shows that supplier's rows.
    Q_Entidade2_Fornecedor->AfterOpen = [this](TDataSet *) { ReabreInformacoes(); };
    // Both handlers use Q_Entidade2_Informacao, which is made just below. That works because
    // neither event happens until the supplier list is opened, in a later step of the window's
    // life.
    Q_Entidade2_Fornecedor->AfterScroll = [this](TDataSet *) { ReabreInformacoes(); };

    // The left joins keep a row whose type, supplier or registered value is not found; its
    // descriptions are then empty. The value's description needs its own alias because the type
    // also has a DESCRICAO. The outer SELECT lets the filter and the order use the plain column
    // names.
    Q_Entidade2_Informacao = NovaQuery(
        this, "Q_Entidade2_Informacao",
        QStringLiteral("SELECT X.* FROM"
                       " (SELECT CF.*, TI.DESCRICAO, F.RAZAO_SOCIAL, TV.DESCRICAO DESCRICAO_VALOR"
                       "    FROM ORLEX_FIN.CLIENTE_FORNECEDOR CF"
                       "    LEFT JOIN ORLEX_FIN.TIPO_INFORMACAO TI"
                       "      ON TI.ID_TIPO_INFORMACAO = CF.ID_TIPO_INFORMACAO"
                       "    LEFT JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
                       "CF.CODIGO_FORNECEDOR"
                       "    LEFT JOIN ORLEX_FIN.TIPO_INFORMACAO_VALOR TV"
                       "      ON TV.ID_TIPO_INFORMACAO = CF.ID_TIPO_INFORMACAO AND TV.VALOR = "
                       "CF.VALOR) X"
                       " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       "   AND X.CODIGO_FORNECEDOR = :FORNECEDOR"
                       " ORDER BY X.ID_CLIENTE_FORNECEDOR"));
    // The types are declared because FORNECEDOR is bound as Null when the customer has no
    // supplier, and a Null value tells nothing of its type.
    for (const char *p : {"CODIGO_CLIENTE", "FORNECEDOR"})
        Q_Entidade2_Informacao->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    // A change writes VALOR and nothing else. The supplier and the type are fixed once the row is
    // stored, which is why the record window disables their edits and search buttons outside an
    // insertion.
    Upd_Entidade2_Informacao = NovaAtualizacao(
        this, "Upd_Entidade2_Informacao", Q_Entidade2_Informacao,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_FORNECEDOR (ID_CLIENTE_FORNECEDOR,"
                       " CODIGO_CLIENTE, CODIGO_FORNECEDOR, ID_TIPO_INFORMACAO, VALOR)"
                       " VALUES (:ID_CLIENTE_FORNECEDOR, :CODIGO_CLIENTE, :CODIGO_FORNECEDOR,"
                       " :ID_TIPO_INFORMACAO, :VALOR)"),
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE_FORNECEDOR SET VALOR = :VALOR"
                       " WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR"),
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_FORNECEDOR"
                       " WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR"));
    DS_Entidade2_Informacao = NovaFonte(this, "DS_Entidade2_Informacao", Q_Entidade2_Informacao);
    Q_Entidade2_Informacao->AfterOpen = [](TDataSet *d) {
        NadaExigido(d, {"DESCRICAO", "RAZAO_SOCIAL", "DESCRICAO_VALOR"});
    };
    // The key is drawn when the row is begun, not when it is saved, so the row already has its
    // identity while it is being typed.
    Q_Entidade2_Informacao->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente());
        d->FieldByName(QStringLiteral("ID_CLIENTE_FORNECEDOR"))
            ->SetValue(PegaSequencial(QStringLiteral("orlex_fin.sq_cliente_Fornecedor")));
    };
    // Repeats the check made on leaving the value's edit. The type may have been changed after the
    // value was checked, and a post does not depend on that edit having been left.
    Q_Entidade2_Informacao->BeforePost = [](TDataSet *d) {
        orlex::partners::ValidaValorInformacao(
            d->FieldByName(QStringLiteral("ID_TIPO_INFORMACAO"))->Value(),
            d->FieldByName(QStringLiteral("VALOR"))->AsString());
    };

    // Sections, edited in the grid.
    Q_Secao = NovaQuery(
        this, "Q_Secao",
        QStringLiteral("SELECT /* PRG #4358 */ X.* FROM"
                       " (SELECT S.*, SC.DESCRICAO DESCRICAO_SECAO, TP.NUMERO_TABELA,"
                       "         TP.DESCRICAO DESCRICAO_TABELA"
                       "    FROM ORLEX_VEN.SECAO_COMERCIAL_CLIENTE S"
                       "    JOIN ORLEX_VEN.SECAO_COMERCIAL SC ON SC.ID_SECAO_COMERCIAL = "
                       "S.ID_SECAO_COMERCIAL"
                       "    JOIN ORLEX_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = "
                       "S.SEQUENCIAL_TABELA_PRECO) X"
                       " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY X.ID_SECAO_COMERCIAL_CLIENTE"));
    // The inner joins list a row when both its section and its price table exist. The grid shows
    // the table's number, while the row itself stores the table's sequential key.
    Q_Secao->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // The statements carry SEQUENCIAL_TABELA_PRECO, not the number the user types. BeforePost
    // turns the number into that key before the row gets here.
    Upd_Secao = NovaAtualizacao(
        this, "Upd_Secao", Q_Secao,
        QStringLiteral("INSERT /* PRG #4358 */ INTO ORLEX_VEN.SECAO_COMERCIAL_CLIENTE"
                       " (ID_SECAO_COMERCIAL_CLIENTE, ID_SECAO_COMERCIAL, CODIGO_CLIENTE,"
                       " SEQUENCIAL_TABELA_PRECO) VALUES (:ID_SECAO_COMERCIAL_CLIENTE,"
                       " :ID_SECAO_COMERCIAL, :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO)"),
        QStringLiteral("UPDATE /* PRG #4358 */ ORLEX_VEN.SECAO_COMERCIAL_CLIENTE"
                       " SET ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,"
                       " SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"
                       " WHERE ID_SECAO_COMERCIAL_CLIENTE = :OLD_ID_SECAO_COMERCIAL_CLIENTE"),
        QStringLiteral("DELETE /* PRG #4358 */ FROM ORLEX_VEN.SECAO_COMERCIAL_CLIENTE"
                       " WHERE ID_SECAO_COMERCIAL_CLIENTE = :OLD_ID_SECAO_COMERCIAL_CLIENTE"));
    DS_Secao = NovaFonte(this, "DS_Secao", Q_Secao);
    Q_Secao->AfterOpen = [](TDataSet *d) {
        NadaExigido(d, {"DESCRICAO_SECAO", "NUMERO_TABELA", "DESCRICAO_TABELA"});
    };
    // No second blank row.
    Q_Secao->BeforeInsert = [](TDataSet *d) {
        // Blank means that both the section and the table number are missing on the current row.
        // The Abort stops the insertion before it starts, so repeated clicks on the add button
        // stay on the one blank row.
        if (!d->IsEmpty() && d->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->IsNull() &&
            d->FieldByName(QStringLiteral("NUMERO_TABELA"))->IsNull())
            Abort();
    };
    Q_Secao->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL_CLIENTE"))
            ->SetValue(PegaSequencial(QStringLiteral("orlex_ven.sq_secao_comercial_cliente")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente());
    };
    // Runs on each post of a section: first both codes must be present, then the number must
    // belong to a price table of the current company, and last the key found is put into the row.
    Q_Secao->BeforePost = [](TDataSet *d) {
        TField *numero = d->FieldByName(QStringLiteral("NUMERO_TABELA"));
        // A half filled row is held back without a message and stays in editing, so the user can
        // go on to the missing column.
        if (d->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->IsNull() || numero->IsNull())
            Abort();
        const QVariant tabela = TabelaDaEmpresa("sequencial_tabela_preco", numero->Value());
        // A number without a table of the current company cannot be written (the row needs its
        // table): the write is refused as the database would refuse it.
        if (tabela.isNull()) {
            MessageDlg(QStringLiteral("Erro durante a gravação dos dados."), mtError, {mbOK}, 0);
            Abort();
        }
        // Set while the row is still being posted, so that the key is part of the cached row that
        // AfterPost hands to GravaJa right after.
        d->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(tabela);
    };
    // The sections have no save button of their own: posting is writing. If the database refuses,
    // the row returns to editing, hence the true. The cast holds because the event belongs to
    // Q_Secao, which is a TQuery.
    Q_Secao->AfterPost = [](TDataSet *d) { GravaJa(static_cast<TQuery *>(d), true); };

    // Families and groups: the register's list and its delete.
    qryGrupoCliente = NovaQuery(
        this, "qryGrupoCliente",
        QStringLiteral("SELECT X.* FROM"
                       " (SELECT G.CODIGO_CLIENTE, G.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA,"
                       "         G.CODIGO_GRUPO, GR.NOME DESCRICAO_GRUPO"
                       "    FROM ORLEX_FIN.GRUPO_CLIENTE G"
                       "    JOIN ORLEX_MAT.GRUPO GR ON GR.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
                       "                           AND GR.CODIGO_GRUPO = G.CODIGO_GRUPO"
                       "    JOIN ORLEX_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA) X"
                       " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY X.CODIGO_FAMILIA, X.CODIGO_GRUPO"));
    // This list has no update object and is for reading. Insertions and changes go through the
    // query of TF_Entidade2_Cliente_Grupo and deletions through qryDelGrupoCliente, so each of
    // those paths has to reopen the list to show its result.
    qryGrupoCliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    dsGrupoCliente = NovaFonte(this, "dsGrupoCliente", qryGrupoCliente);
    // Change and delete need a row to work on, so both buttons follow the list: closed or empty,
    // they are off.
    dsGrupoCliente->OnDataChange = [this](TObject *, TField *) {
        const bool linhas = qryGrupoCliente->Active() && !qryGrupoCliente->IsEmpty();
        sbEditFamiliaGrupo->SetEnabled(linhas);
        sbDelFamiliaGrupo->SetEnabled(linhas);
    };
    // Calls the handler by hand so the buttons are set at each opening, also when the list comes
    // back empty. The two null arguments do no harm, as the handler reads neither.
    qryGrupoCliente->AfterOpen = [this](TDataSet *) {
        dsGrupoCliente->OnDataChange(nullptr, nullptr);
    };
    // The row has no key column of its own: customer, family and group together select it, and all
    // three are bound by sbDelFamiliaGrupoClick.
    qryDelGrupoCliente = NovaQuery(
        this, "qryDelGrupoCliente",
        QStringLiteral("DELETE FROM ORLEX_FIN.GRUPO_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " AND CODIGO_FAMILIA = :CODIGO_FAMILIA AND CODIGO_GRUPO = :CODIGO_GRUPO"));

    // Dependants.
    Q_Dependentes = NovaQuery(
        this, "Q_Dependentes",
        QStringLiteral("SELECT D.*, DECODE(D.SEXO, 'M', 'Masculino', 'F', 'Feminino')"
                       " SEXO_DEPENDENTE, DECODE(D.GRAU_PARENTESCO, 1, 'Filho(a)', 2, 'Pais',"
                       " 3, 'Irmão(a)', 4, 'Avós', 5, 'Neto(a)', 6, 'Sobrinho(a)', 7, 'Conjuge',"
                       " 8, 'Outros') PARENTESCO"
                       "  FROM ORLEX_FIN.DEPENDENTES D WHERE D.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       " ORDER BY D.NOME"));
    // The texts for sex and kinship are worked out by DECODE in the query and are Null for a code
    // outside its list. They do not follow an edit of the code in the row, so the handlers reopen
    // the list after the record window.
    Q_Dependentes->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // TRUNC drops the time of day from the birth date on both insertion and change, so just the
    // date is stored.
    Upd_Dependentes = NovaAtualizacao(
        this, "Upd_Dependentes", Q_Dependentes,
        QStringLiteral("INSERT INTO ORLEX_FIN.DEPENDENTES (SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE,"
                       " NOME, DATA_NASCIMENTO, SEXO, GRAU_PARENTESCO, RG, CPF, INATIVO)"
                       " VALUES (:SEQUENCIAL_DEPENDENTES, :CODIGO_CLIENTE, :NOME,"
                       " TRUNC(:DATA_NASCIMENTO), :SEXO, :GRAU_PARENTESCO, :RG, :CPF, :INATIVO)"),
        QStringLiteral("UPDATE ORLEX_FIN.DEPENDENTES SET SEQUENCIAL_DEPENDENTES ="
                       " :SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE = :CODIGO_CLIENTE, NOME = :NOME,"
                       " DATA_NASCIMENTO = TRUNC(:DATA_NASCIMENTO), SEXO = :SEXO,"
                       " GRAU_PARENTESCO = :GRAU_PARENTESCO, RG = :RG, CPF = :CPF,"
                       " INATIVO = :INATIVO"
                       " WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES"),
        QStringLiteral("DELETE FROM ORLEX_FIN.DEPENDENTES"
                       " WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES"));
    DS_Dependentes = NovaFonte(this, "DS_Dependentes", Q_Dependentes);
    // A new dependant starts with valid codes: M, kinship 1, which the query shows as Filho(a),
    // and not inactive. INATIVO at 1 is what DBGrid9GetCellColors draws in red.
    Q_Dependentes->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("SEQUENCIAL_DEPENDENTES"))
            ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_DEPENDENTES")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente());
        d->FieldByName(QStringLiteral("SEXO"))->SetAsString(QStringLiteral("M"));
        d->FieldByName(QStringLiteral("GRAU_PARENTESCO"))->SetAsInteger(1);
        d->FieldByName(QStringLiteral("INATIVO"))->SetAsInteger(0);
    };

    // Contacts, edited in the grid.
    qryContatoCliente = NovaQuery(
        this, "qryContatoCliente",
        QStringLiteral("SELECT * FROM ORLEX_FIN.CLIENTE_CONTATO WHERE CODIGO_CLIENTE = :CLIENTE"
                       " ORDER BY ID_CLIENTE_CONTATO"));
    // The parameter is called CLIENTE here, unlike the other lists' CODIGO_CLIENTE. ReabreLista is
    // not affected, because it sets the first parameter whatever its name.
    qryContatoCliente->ParamByName(QStringLiteral("CLIENTE"))->SetDataType(ftFloat);
    updtContatoCliente = NovaAtualizacao(
        this, "updtContatoCliente", qryContatoCliente,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE,"
                       " NOME, TELEFONE, E_MAIL, DATA_ANIVERSARIO) VALUES (:ID_CLIENTE_CONTATO,"
                       " :CODIGO_CLIENTE, :NOME, :TELEFONE, :E_MAIL, :DATA_ANIVERSARIO)"),
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE_CONTATO SET nome = :nome, telefone = :telefone,"
                       " e_mail = :e_mail, data_aniversario = :data_aniversario"
                       " WHERE id_cliente_contato = :OLD_id_cliente_contato"),
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_CONTATO"
                       " WHERE ID_CLIENTE_CONTATO = :OLD_ID_CLIENTE_CONTATO"));
    dsContatoCliente = NovaFonte(this, "dsContatoCliente", qryContatoCliente);
    // Blank needs the name, the birthday and the telephone to be all empty. The e-mail is not
    // looked at, so a row with an e-mail alone still counts as blank.
    auto contatoEmBranco = [](TDataSet *d) {
        return d->FieldByName(QStringLiteral("NOME"))->AsString().isEmpty() &&
               d->FieldByName(QStringLiteral("DATA_ANIVERSARIO"))->IsNull() &&
               d->FieldByName(QStringLiteral("TELEFONE"))->AsString().isEmpty();
    };
    // A second insertion is refused while the current contact is blank, so the grid does not
    // collect empty rows.
    qryContatoCliente->BeforeInsert = [contatoEmBranco](TDataSet *d) {
        if (!d->IsEmpty() && contatoEmBranco(d))
            Abort();
    };
    qryContatoCliente->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_CLIENTE_CONTATO"))
            ->SetValue(PegaSequencial(QStringLiteral("orlex_fin.sq_cliente_contato")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente());
    };
    // Stricter than the blank test: one missing item among name, birthday and telephone is enough
    // to hold the post back, and text made of spaces counts as missing. The e-mail may stay empty.
    // The refusal is silent and the row stays in editing.
    qryContatoCliente->BeforePost = [](TDataSet *d) {
        if (d->FieldByName(QStringLiteral("NOME"))->AsString().trimmed().isEmpty() ||
            d->FieldByName(QStringLiteral("DATA_ANIVERSARIO"))->IsNull() ||
            d->FieldByName(QStringLiteral("TELEFONE"))->AsString().trimmed().isEmpty())
            Abort();
    };
    // A contact row is written however it was posted (the arrow keys, another row clicked,
    // the grid left): no posted contact waits in the cache.
    qryContatoCliente->AfterPost = [](TDataSet *d) { GravaJa(static_cast<TQuery *>(d), true); };

    // Owners.
    Q_Entidade2_Proprietario = NovaQuery(
        this, "Q_Entidade2_Proprietario",
        QStringLiteral("SELECT * FROM ORLEX_FIN.CLIENTE_PROPRIETARIO"
                       " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY ID_CLIENTE_PROPRIETARIO"));
    Q_Entidade2_Proprietario->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    Upd_Entidade2_Proprietario = NovaAtualizacao(
        this, "Upd_Entidade2_Proprietario", Q_Entidade2_Proprietario,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO,"
                       " CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)"
                       " VALUES (:ID_CLIENTE_PROPRIETARIO, :CODIGO_CLIENTE, :NOME, :CPF,"
                       " :PERCENTUAL, :DATA_ENTRADA)"),
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE_PROPRIETARIO SET ID_CLIENTE_PROPRIETARIO ="
                       " :ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE = :CODIGO_CLIENTE, NOME = :NOME,"
                       " CPF = :CPF, PERCENTUAL = :PERCENTUAL, DATA_ENTRADA = :DATA_ENTRADA"
                       " WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO"),
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_PROPRIETARIO"
                       " WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO"));
    DS_Entidade2_Proprietario =
        NovaFonte(this, "DS_Entidade2_Proprietario", Q_Entidade2_Proprietario);
    // Two fixed decimals, so 12.5 is shown as 12.50. It is set at each opening because it belongs
    // to the field, and it agrees with the hundredths in which ValidaProprietario compares the
    // shares.
    Q_Entidade2_Proprietario->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("PERCENTUAL"))->SetDisplayFormat(QStringLiteral("##0.00"));
    };
    // The share starts at 0 instead of Null, matching the old_percentual of 0 that
    // B_ADICIONA2Click sets, so an owner with no share typed adds nothing to the total.
    Q_Entidade2_Proprietario->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente());
        d->FieldByName(QStringLiteral("ID_CLIENTE_PROPRIETARIO"))
            ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.sq_cliente_Proprietario")));
        d->FieldByName(QStringLiteral("PERCENTUAL"))->SetAsFloat(0);
    };
    // The checks need both the row and the register, for the customer's code and old_percentual.
    // An exception from them leaves before the row is posted.
    Q_Entidade2_Proprietario->BeforePost = [this](TDataSet *d) { ValidaProprietario(this, d); };

    // Rural properties of the customer's entity, each column under the field name the property
    // window binds to; a property without both units, both states or its entity is not listed.
    QStringList selecao, colunas, valores, pares;
    // One pass over ColunasPropriedade builds the four lists, so the SELECT, INSERT and UPDATE
    // cannot disagree on columns or order. The pair NOME and Nome gives P.NOME "Nome" for the
    // SELECT, NOME for the columns, :"Nome" for the values and NOME = :"Nome" for the UPDATE. A
    // pair with equal names, such as CEP, gives P.CEP and :CEP. A new column needs one more row in
    // the table and nothing else here.
    for (const auto &c : ColunasPropriedade) {
        const QString coluna = QLatin1String(c[0]);
        const QString campo = QString::fromUtf8(c[1]);
        // A parameter takes its value from the field of the same name. Names with spaces, accents
        // or small letters have to be quoted to be one parameter.
        const QString parametro =
            campo == coluna ? u':' + coluna : QStringLiteral(":\"%1\"").arg(campo);
        selecao << (campo == coluna ? QStringLiteral("P.") + coluna
                                    : QStringLiteral("P.%1 \"%2\"").arg(coluna, campo));
        colunas << coluna;
        valores << parametro;
        pares << coluna + QStringLiteral(" = ") + parametro;
    }
    Q_Propriedade = NovaQuery(
        this, "Q_Propriedade",
        QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", ")) +
            QString::fromUtf8(", UA.DESCRICAO \"Desc Unidade Area\","
                              " UP.DESCRICAO \"Desc Unidade Produtividade\","
                              " E1.NOME \"Desc Estado\", E2.NOME \"Desc Estado Cartório\","
                              " PC.CODIGO_POSTO_COLETA \"Código Posto Coleta\","
                              " PC.NOME_POSTO \"Nome Posto\""
                              "  FROM ORLEX_AGR.PROPRIEDADE_RURAL P"
                              "  JOIN ORLEX_MAT.UNIDADE_MEDIDA UA ON UA.CODIGO_UNIDADE_MEDIDA ="
                              " P.UNIDADE_AREA"
                              "  JOIN ORLEX_MAT.UNIDADE_MEDIDA UP ON UP.CODIGO_UNIDADE_MEDIDA ="
                              " P.UNIDADE_PRODUTIVIDADE"
                              "  JOIN ORLEX_MAT.ESTADO E1 ON E1.UF = P.UF"
                              "  JOIN ORLEX_MAT.ESTADO E2 ON E2.UF = P.UF_CARTORIO"
                              "  JOIN ORLEX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = P.ID_ENTIDADE"
                              "  LEFT JOIN ORLEX_AGR.POSTO_COLETA PC ON PC.ID_POSTO_COLETA ="
                              " P.ID_POSTO_COLETA"
                              " WHERE P.ID_ENTIDADE = :ID_ENTIDADE"
                              " ORDER BY P.CODIGO_PROPRIEDADE_RURAL"));
    // This list is filtered by the entity's id, not by the customer's code, so it cannot be opened
    // by ReabreLista and has its own step in PassoInformacoes.
    Q_Propriedade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // The joined descriptions, and the code and name of the collection post, are not in
    // ColunasPropriedade, so they are shown but take no part in the writes.
    UPD_Propriedade = NovaAtualizacao(
        this, "UPD_Propriedade", Q_Propriedade,
        QStringLiteral("INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL (") +
            colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            valores.join(QStringLiteral(", ")) + u')',
        QStringLiteral("UPDATE ORLEX_AGR.PROPRIEDADE_RURAL SET ") +
            pares.join(QStringLiteral(", ")) +
            QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"),
        QStringLiteral("DELETE FROM ORLEX_AGR.PROPRIEDADE_RURAL"
                       " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"));
    DS_Propriedade = NovaFonte(this, "DS_Propriedade", Q_Propriedade);
    // The mask takes five digits, a hyphen and three digits, as in 12345-678. The 1 in its second
    // part keeps the hyphen in the field's value.
    Q_Propriedade->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("CEP"))->SetEditMask(QStringLiteral("00000\\-000;1;_"));
    };
    Q_Propriedade->AfterInsert = [this](TDataSet *d) {
        // The names go through UTF-8 because several have accents; read as Latin-1 they would not
        // match the fields.
        auto campo = [d](const char *nome) { return d->FieldByName(QString::fromUtf8(nome)); };
        // One sequence value is used twice: as the row's key and as the starting property code,
        // which the user sees under "Propriedade Rural".
        const double id = PegaSequencial(QStringLiteral("ORLEX_AGR.SQ_PROPRIEDADE_RURAL"));
        campo("ID_PROPRIEDADE_RURAL")->SetValue(id);
        campo("ID_ENTIDADE")->SetValue(ValorEntidade("ID_ENTIDADE"));
        campo("Plantio Direto")->SetAsInteger(0);
        campo("Possui Agricultura Precisão")->SetAsInteger(0);
        campo("Tipo Posse")->SetAsString(QStringLiteral("P"));
        campo("Área Arrendada")->SetAsFloat(0);
        campo("Propriedade Rural")->SetValue(id);
    };
    // The user works with the collection post's code, the row stores its id. Each post looks the
    // id up again, and an emptied code clears the link with a Null.
    Q_Propriedade->BeforePost = [](TDataSet *d) {
        TField *posto = d->FieldByName(QString::fromUtf8("Código Posto Coleta"));
        d->FieldByName(QStringLiteral("ID_POSTO_COLETA"))
            ->SetValue(posto->IsNull() ? QVariant()
                                       : PegaValorCampo(QStringLiteral("ORLEX_AGR.posto_coleta"),
                                                        QStringLiteral("id_posto_coleta"),
                                                        QStringLiteral("codigo_posto_coleta"),
                                                        QString(), posto->Value()));
    };
}

// ---- The steps of the window's life -----------------------------------------------------

void TF_Entidade2_Cliente::ReabreLista(TQuery *lista)
{
    // The query has to be closed before its parameter is changed so that Open runs it for the
    // current customer. The position in the list is not kept; a caller that needs it back restores
    // it afterwards.
    lista->Close();
    lista->Params()->Items(0)->SetValue(CodigoCliente());
    lista->Open();
}

// Opening the suppliers fires AfterOpen, which reopens the information rows. A single call
// therefore refreshes both grids, and the record window's handlers need nothing more.
void TF_Entidade2_Cliente::ReabreFornecedores()
{
    ReabreLista(Q_Entidade2_Fornecedor);
}

// With no supplier the parameter is Null, and as no row equals Null in SQL the list opens empty.
// It is still opened, so the grid and the buttons' IsEmpty tests have an active set to work with.
void TF_Entidade2_Cliente::ReabreInformacoes()
{
    Q_Entidade2_Informacao->Close();
    Q_Entidade2_Informacao->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        ->SetValue(CodigoCliente());
    Q_Entidade2_Informacao->ParamByName(QStringLiteral("FORNECEDOR"))
        ->SetValue(Q_Entidade2_Fornecedor->IsEmpty()
                       ? QVariant()
                       : Q_Entidade2_Fornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))
                             ->Value());
    Q_Entidade2_Informacao->Open();
}

// The register calls this at each step of its life. CriaDependente has to come first: it makes the
// data sets that the Abre steps open and the data sources that the record windows bind to in their
// FormCreate. Steps this group has no part in fall to the default and do nothing.
void TF_Entidade2_Cliente::PassoInformacoes(TPassoCliente passo)
{
    switch (passo) {
    case TPassoCliente::CriaDependente:
        CriaConsultasInformacoes();
        DBGrid11->SetDataSource(DS_Entidade2_Fornecedor);
        DBGrid12->SetDataSource(DS_Entidade2_Informacao);
        DBGrid17->SetDataSource(DS_Secao);
        dbgGrupoCliente->SetDataSource(dsGrupoCliente);
        DBGrid9->SetDataSource(DS_Dependentes);
        DBGrid16->SetDataSource(dsContatoCliente);
        DBGrid10->SetDataSource(DS_Entidade2_Proprietario);
        DBGrid13->SetDataSource(DS_Propriedade);
        // The sections' descriptions are shown, never typed.
        DBGrid17->Columns(1)->SetReadOnly(true);
        DBGrid17->Columns(3)->SetReadOnly(true);
        // Made after CriaConsultasInformacoes because its FormCreate takes DS_Dependentes from
        // this register.
        F_Entidade2_Cliente_Dependente = TF_Entidade2_Cliente_Dependente::Create(this);
        break;
    case TPassoCliente::CriaProprietario:
        F_Entidade2_Cliente_Proprietario = TF_Entidade2_Cliente_Proprietario::Create(this);
        break;
    case TPassoCliente::CriaInformacao:
        F_Entidade2_Cliente_Informacao = TF_Entidade2_Cliente_Informacao::Create(this);
        break;
    case TPassoCliente::CriaPropriedadeRural:
        F_PropriedadeRuralDetalhe = TF_PropriedadeRuralDetalhe::Create(this);
        break;
    case TPassoCliente::AbreGrupoCliente:
        ReabreLista(qryGrupoCliente);
        break;
    case TPassoCliente::AbreDependentes:
        ReabreLista(Q_Dependentes);
        break;
    case TPassoCliente::AbreProprietario:
        ReabreLista(Q_Entidade2_Proprietario);
        break;
    case TPassoCliente::AbreFornecedor:
        ReabreFornecedores();
        break;
    case TPassoCliente::AbreContatoCliente:
        ReabreLista(qryContatoCliente);
        break;
    case TPassoCliente::AbreSecao:
        ReabreLista(Q_Secao);
        break;
    case TPassoCliente::AbrePropriedade:
        Q_Propriedade->Close();
        Q_Propriedade->ParamByName(QStringLiteral("ID_ENTIDADE"))
            ->SetValue(ValorEntidade("ID_ENTIDADE"));
        Q_Propriedade->Open();
        break;
    case TPassoCliente::MudancaDados:
        // The show enables every control: the family list's change and delete stay off while
        // it has no rows.
        if (!qryGrupoCliente->Active() || qryGrupoCliente->IsEmpty()) {
            sbEditFamiliaGrupo->SetEnabled(false);
            sbDelFamiliaGrupo->SetEnabled(false);
        }
        break;
    case TPassoCliente::FechaListas:
        qryGrupoCliente->Close();
        break;
    // The pointers are shared, so each window is freed only when this register owns it; one made
    // by another register that has since taken the pointer is left alone. The pointer goes back to
    // null because other code tests it before use. The family and group window is absent here, as
    // each click frees its own.
    case TPassoCliente::LiberaSubformularios:
        if (F_Entidade2_Cliente_Dependente && F_Entidade2_Cliente_Dependente->Owner() == this) {
            delete F_Entidade2_Cliente_Dependente;
            F_Entidade2_Cliente_Dependente = nullptr;
        }
        if (F_Entidade2_Cliente_Proprietario && F_Entidade2_Cliente_Proprietario->Owner() == this) {
            delete F_Entidade2_Cliente_Proprietario;
            F_Entidade2_Cliente_Proprietario = nullptr;
        }
        if (F_Entidade2_Cliente_Informacao && F_Entidade2_Cliente_Informacao->Owner() == this) {
            delete F_Entidade2_Cliente_Informacao;
            F_Entidade2_Cliente_Informacao = nullptr;
        }
        if (F_PropriedadeRuralDetalhe && F_PropriedadeRuralDetalhe->Owner() == this) {
            delete F_PropriedadeRuralDetalhe;
            F_PropriedadeRuralDetalhe = nullptr;
        }
        break;
    default:
        break;
    }
}

// Called before a row is added to lists that hang on the customer, so that the customer's own row
// is saved first. True means the caller may go on: either nothing was being edited or the save
// went through.
bool TF_Entidade2_Cliente::GravaClienteAntes()
{
    if (!EmEdicao())
        return true;
    const bool gravou = GravaCliente();
    // Saving may leave the customer's row browsed. It is put back into editing whatever the
    // result, so the user finds the register in the state it had before the click.
    if (!EmEdicao())
        qryCliente->Edit();
    return gravou;
}

// ---- "Informações" ----------------------------------------------------------------------

void TF_Entidade2_Cliente::B_Adiciona_Info_EspecificasClick(TObject *)
{
    // Checked again although the button is visible to the user, since a handler can also be called
    // from code, as the family list's double click does. The other handlers begin in the same way.
    if (!B_Adiciona_Info_Especificas->Enabled())
        return;
    F_Entidade2_Cliente_Informacao->HabilitaChaves(true);
    F_Entidade2_Cliente_Informacao->NovoRegistro(Q_Entidade2_Informacao);
    // A new row may bring in a supplier the customer did not have, so the supplier list is reread,
    // and the rows follow through its events.
    ReabreFornecedores();
}

void TF_Entidade2_Cliente::B_modifica_Info_EspecificasClick(TObject *)
{
    if (!B_modifica_Info_Especificas->Enabled() || Q_Entidade2_Informacao->IsEmpty())
        return;
    // Locks the supplier and the type, because the UPDATE of this list writes the value alone and
    // a change to either would be lost.
    F_Entidade2_Cliente_Informacao->HabilitaChaves(false);
    F_Entidade2_Cliente_Informacao->AlteraRegistro(Q_Entidade2_Informacao);
    ReabreFornecedores();
}

void TF_Entidade2_Cliente::B_Exclui_Info_EspecificasClick(TObject *)
{
    if (!B_Exclui_Info_Especificas->Enabled() || Q_Entidade2_Informacao->IsEmpty())
        return;
    F_Entidade2_Cliente_Informacao->MainTable = Q_Entidade2_Informacao;
    F_Entidade2_Cliente_Informacao->ExcluiRegistro(Q_Entidade2_Informacao);
    // Deleting a supplier's last row also takes the supplier out of the DISTINCT list, so both
    // grids are reread.
    ReabreFornecedores();
}

// ---- "Seções" ---------------------------------------------------------------------------

void TF_Entidade2_Cliente::b_add_secaoClick(TObject *)
{
    // The order matters: with the button off, the customer's row is not saved as a side effect of
    // the click.
    if (!b_add_secao->Enabled() || !GravaClienteAntes())
        return;
    Q_Secao->Append();
    DBGrid17->SetSelectedIndex(0);
    // FColunaSecao holds the column the cursor was last in. It is set together with the grid's
    // column so that the next DBGrid17ColEnter takes column 0 as the one being left.
    FColunaSecao = 0;
    if (DBGrid17->CanFocus())
        DBGrid17->SetFocus();
}

void TF_Entidade2_Cliente::b_del_secaoClick(TObject *)
{
    if (!b_del_secao->Enabled())
        return;
    ExcluiDaLista(Q_Secao);
}

// A section or price table chosen in the grid's search.
void TF_Entidade2_Cliente::DBGrid17KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    const int coluna = DBGrid17->SelectedIndex();
    // Just the two typed columns have a search: 0 is the section's code and 2 the price table's
    // number. Columns 1 and 3 are read-only descriptions.
    if (coluna != 0 && coluna != 2)
        return;
    const bool secao = coluna == 0;
    const QVariant escolha = F_PesquisaGlobal5->Open(
        secao ? QStringLiteral("SELECT DESCRICAO \"Descrição\", ID_SECAO_COMERCIAL \"Código\""
                               "  FROM ORLEX_VEN.SECAO_COMERCIAL ORDER BY DESCRICAO")
              : QStringLiteral("SELECT DESCRICAO \"Descrição\", NUMERO_TABELA \"Número\""
                               "  FROM ORLEX_VEN.TABELA_PRECO ORDER BY DESCRICAO"),
        2, 1, 0, pgWordSearch, QString());
    // The key is used up even when the search is cancelled, so F3 does not go on to the grid.
    Key = 0;
    if (escolha.isNull())
        return;
    // The fields accept a value only in editing. An empty list gets a new row for the choice;
    // otherwise the current row is changed.
    if (!Editando(Q_Secao)) {
        if (Q_Secao->IsEmpty())
            Q_Secao->Append();
        else
            Q_Secao->Edit();
    }
    // The description is filled together with the code. It comes from a join, so the row would
    // otherwise show the old text until the list was reopened.
    if (secao) {
        Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->SetValue(escolha);
        Q_Secao->FieldByName(QStringLiteral("DESCRICAO_SECAO"))
            ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_VEN.secao_comercial"),
                                      QStringLiteral("descricao"),
                                      QStringLiteral("id_secao_comercial"), QString(), escolha));
    } else {
        Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->SetValue(escolha);
        Q_Secao->FieldByName(QStringLiteral("DESCRICAO_TABELA"))
            ->SetValue(TabelaDaEmpresa("descricao", escolha));
    }
}

// The column left: the section's and the table's descriptions follow what was typed; leaving
// the last column posts a completed row (or appends one to a browsed list) and goes back to
// the first column.
void TF_Entidade2_Cliente::DBGrid17ColEnter(TObject *)
{
    // The event tells which column is entered, not which was left, so the previous one is kept in
    // FColunaSecao. It is updated before any return, also with the list closed, so that the next
    // call compares with the true column.
    const int deixada = FColunaSecao;
    FColunaSecao = DBGrid17->SelectedIndex();
    if (!Q_Secao->Active())
        return;
    if (Editando(Q_Secao)) {
        // An empty code clears its description, and a code that is not found clears it too,
        // provided the lookup gives Null. Nothing is refused here: the checks of the row belong to
        // its post.
        if (deixada == 0) {
            TField *s = Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"));
            Q_Secao->FieldByName(QStringLiteral("DESCRICAO_SECAO"))
                ->SetValue(s->IsNull() ? QVariant()
                                       : PegaValorCampo(QStringLiteral("ORLEX_VEN.secao_comercial"),
                                                        QStringLiteral("descricao"),
                                                        QStringLiteral("id_secao_comercial"),
                                                        QString(), s->Value()));
        } else if (deixada == 2) {
            TField *n = Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"));
            Q_Secao->FieldByName(QStringLiteral("DESCRICAO_TABELA"))
                ->SetValue(n->IsNull() ? QVariant() : TabelaDaEmpresa("descricao", n->Value()));
        }
    }
    // Goes on only when the cursor moves away from column 3 to another one. Tabbing from 2 to 3
    // refreshes the table's description above and ends here.
    if (deixada != 3 || FColunaSecao == 3)
        return;
    // Set before the grid is moved. If moving it runs this handler again, the column left reads as
    // 0 and not 3, so the row is not posted or appended twice.
    FColunaSecao = 0;
    DBGrid17->SetSelectedIndex(0);
    // Three outcomes: a browsed list gets a new row; a row with both codes is posted, and
    // AfterPost writes it; a row still missing a code stays in editing with the cursor back in the
    // first column.
    if (!Editando(Q_Secao)) {
        Q_Secao->Append();
    } else if (!Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->IsNull() &&
               !Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->IsNull()) {
        Q_Secao->Post();
    }
}

// ---- "Família/Grupo" ----------------------------------------------------------------------

void TF_Entidade2_Cliente::AtualizaGridFamiliaGrupo(double CCliente, double CFamilia, double CGrupo)
{
    // Called by the record window after it writes, so the list behind it already shows the row.
    // The three codes together identify it; if the reread list does not have it, the cursor goes
    // to the last row.
    ReabreLista(qryGrupoCliente);
    if (!qryGrupoCliente->Locate(QStringLiteral("CODIGO_CLIENTE;CODIGO_FAMILIA;CODIGO_GRUPO"),
                                 QVariantList{CCliente, CFamilia, CGrupo}))
        qryGrupoCliente->Last();
}

void TF_Entidade2_Cliente::sbInsFamiliaGrupoClick(TObject *)
{
    if (!sbInsFamiliaGrupo->Enabled() || !GravaClienteAntes())
        return;
    F_Entidade2_Cliente_Grupo = TF_Entidade2_Cliente_Grupo::Create(this);
    // The local object's destructor frees the window on every way out, an exception included, and
    // clears the shared pointer.
    struct TLibera {
        ~TLibera()
        {
            delete F_Entidade2_Cliente_Grupo;
            F_Entidade2_Cliente_Grupo = nullptr;
        }
    } libera;
    try {
        // The new row comes from the true in the last argument. The codes -1 merely give the query
        // values to open with before that insertion.
        F_Entidade2_Cliente_Grupo->PreparaDetalhe(CodigoCliente(), -1, -1, true);
        F_Entidade2_Cliente_Grupo->ShowModal();
    } catch (...) {
        // An error leaves the list reread as well, since "Novo" in the window may have saved other
        // rows before the one that failed.
        ReabreLista(qryGrupoCliente);
        throw;
    }
    ReabreLista(qryGrupoCliente);
}

void TF_Entidade2_Cliente::sbEditFamiliaGrupoClick(TObject *)
{
    if (!sbEditFamiliaGrupo->Enabled() || qryGrupoCliente->IsEmpty())
        return;
    // The place is kept by row number and not by the codes, because the window can change the
    // family and the group that identify the row.
    const int posicao = qryGrupoCliente->RecNo();
    F_Entidade2_Cliente_Grupo = TF_Entidade2_Cliente_Grupo::Create(this);
    struct TLibera {
        ~TLibera()
        {
            delete F_Entidade2_Cliente_Grupo;
            F_Entidade2_Cliente_Grupo = nullptr;
        }
    } libera;
    F_Entidade2_Cliente_Grupo->PreparaDetalhe(
        qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat(),
        qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat(),
        qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat(), false);
    F_Entidade2_Cliente_Grupo->ShowModal();
    ReabreLista(qryGrupoCliente);
    // The number is held within the reread list: a position of 5 with 4 rows left goes to row 4.
    // An empty list is skipped, as it has no row to go to.
    if (!qryGrupoCliente->IsEmpty())
        qryGrupoCliente->SetRecNo(std::min(posicao, qryGrupoCliente->RecordCount()));
}

void TF_Entidade2_Cliente::sbDelFamiliaGrupoClick(TObject *)
{
    if (!sbDelFamiliaGrupo->Enabled() || qryGrupoCliente->IsEmpty())
        return;
    auto campo = [this](const char *nome) {
        return qryGrupoCliente->FieldByName(QLatin1String(nome));
    };
    if (Application->MessageBox(
            QStringLiteral("Deseja excluir esta linha (família %1 e grupo %2)?")
                .arg(campo("DESCRICAO_FAMILIA")->AsString(), campo("DESCRICAO_GRUPO")->AsString()),
            QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Declared before the savepoint guard and so destroyed after it: the list is reread when the
    // deletion has been kept or undone, and also when the right is refused. The parameters below
    // are read from the list's current row before that happens.
    TScopeExit reabre([this] { ReabreLista(qryGrupoCliente); });
    orlex::frame::ExigeDireito(orlex::frame::LeDireitos(), orlex::frame::TDireito::Exclusao);
    qryDelGrupoCliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        ->SetValue(campo("CODIGO_CLIENTE")->Value());
    qryDelGrupoCliente->ParamByName(QStringLiteral("CODIGO_FAMILIA"))
        ->SetValue(campo("CODIGO_FAMILIA")->Value());
    qryDelGrupoCliente->ParamByName(QStringLiteral("CODIGO_GRUPO"))
        ->SetValue(campo("CODIGO_GRUPO")->Value());
    // The deletion is a piece of the open transaction: if ExecSQL throws, Keep is not reached and
    // the guard gives that piece up without touching the rest of the detail's work.
    TSavepointGuard trabalho(qryDelGrupoCliente->Database(), QStringLiteral("orlex_cliente_grupo"));
    qryDelGrupoCliente->ExecSQL();
    trabalho.Keep();
}

void TF_Entidade2_Cliente::dbgGrupoClienteDblClick(TObject *Sender)
{
    if (sbEditFamiliaGrupo->Enabled())
        sbEditFamiliaGrupoClick(Sender);
}

// ---- "Propriedades Rurais" ----------------------------------------------------------------

void TF_Entidade2_Cliente::b_add_propriedadeClick(TObject *)
{
    // The customer's row is saved before the property window opens; when that save fails, no
    // property is begun.
    if (!b_add_propriedade->Enabled() || !GravaClienteAntes())
        return;
    F_PropriedadeRuralDetalhe->NovoRegistro(Q_Propriedade);
}

void TF_Entidade2_Cliente::b_mod_propriedadeClick(TObject *)
{
    if (!b_add_propriedade->Enabled() || Q_Propriedade->IsEmpty())
        return;
    F_PropriedadeRuralDetalhe->AlteraRegistro(Q_Propriedade);
}

void TF_Entidade2_Cliente::b_exclui_propriedadeClick(TObject *)
{
    if (!b_exclui_propriedade->Enabled() || Q_Propriedade->IsEmpty())
        return;
    F_PropriedadeRuralDetalhe->ExcluiRegistro(Q_Propriedade, true, mrNone);
}

// ---- "Dependentes" ----------------------------------------------------------------------

void TF_Entidade2_Cliente::b_adiciona_dependenteClick(TObject *)
{
    if (!b_adiciona_dependente->Enabled())
        return;
    // Rereads the list however the window ends, an exception included, so the sex and kinship
    // texts computed by the query and the order by name match what was saved.
    TScopeExit reabre([this] { ReabreLista(Q_Dependentes); });
    F_Entidade2_Cliente_Dependente->NovoRegistro(Q_Dependentes);
}

void TF_Entidade2_Cliente::b_modifica_dependenteClick(TObject *)
{
    if (!b_modifica_dependente->Enabled() || Q_Dependentes->IsEmpty())
        return;
    TScopeExit reabre([this] { ReabreLista(Q_Dependentes); });
    F_Entidade2_Cliente_Dependente->AlteraRegistro(Q_Dependentes);
}

void TF_Entidade2_Cliente::b_exclui_dependenteClick(TObject *)
{
    if (!b_exclui_dependente->Enabled() || Q_Dependentes->IsEmpty())
        return;
    F_Entidade2_Cliente_Dependente->MainTable = Q_Dependentes;
    F_Entidade2_Cliente_Dependente->ExcluiRegistro(Q_Dependentes);
}

// An inactive dependant in red; the selected row as the grid draws it.
void TF_Entidade2_Cliente::DBGrid9GetCellColors(TObject *, int RecNo, TColumn *, bool Selected,
                                                TColor &, TColor &TextColor)
{
    // Selection is tested first, so an inactive dependant is drawn white while selected and red
    // otherwise. The flag is read from the row being painted, by its number, and not from the
    // list's current record.
    if (Selected)
        TextColor = clWhite;
    else if (DBGrid9->RowValue(RecNo, QStringLiteral("INATIVO")).toInt() == 1)
        TextColor = clRed;
}

// ---- "Contatos" ---------------------------------------------------------------------------

void TF_Entidade2_Cliente::SpeedButton27Click(TObject *)
{
    if (!SpeedButton27->Enabled() || !GravaClienteAntes())
        return;
    // BeforeInsert can abort this when the current contact is blank, and then the lines below are
    // not reached. Otherwise the cursor is placed on the first column, ready to type.
    qryContatoCliente->Append();
    DBGrid16->SetSelectedIndex(0);
    if (DBGrid16->CanFocus())
        DBGrid16->SetFocus();
}

void TF_Entidade2_Cliente::SpeedButton28Click(TObject *)
{
    // Works from the browsed state alone, so a contact already being typed is left as it is.
    if (!SpeedButton28->Enabled() || qryContatoCliente->State() != dsBrowse ||
        qryContatoCliente->IsEmpty())
        return;
    qryContatoCliente->Edit();
    DBGrid16->SetSelectedIndex(0);
    if (DBGrid16->CanFocus())
        DBGrid16->SetFocus();
}

void TF_Entidade2_Cliente::SpeedButton29Click(TObject *)
{
    if (!SpeedButton29->Enabled())
        return;
    ExcluiDaLista(qryContatoCliente);
}

// The arrow keys leave a contact being edited: it is posted (and so written).
void TF_Entidade2_Cliente::DBGrid16KeyDown(TObject *, int &Key, TShiftState)
{
    // The post runs while the row is still the current one. An incomplete contact is held back by
    // BeforePost, and its exception leaves this handler with the row in editing.
    if ((Key == VK_UP || Key == VK_DOWN) && Editando(qryContatoCliente))
        qryContatoCliente->Post();
}

// ---- Owners -------------------------------------------------------------------------------

void TF_Entidade2_Cliente::B_ADICIONA2Click(TObject *)
{
    if (!B_ADICIONA2->Enabled() || !GravaClienteAntes())
        return;
    // Has to be set before the window opens: ValidaProprietario takes it off the stored total at
    // the post, and a value left from an earlier change would make the shares of a new owner come
    // out wrong.
    old_percentual = 0;
    F_Entidade2_Cliente_Proprietario->NovoRegistro(Q_Entidade2_Proprietario);
    // The credit tab's requests and documents follow the registration type (group b).
    if (!Campo("ID_TIPO_CADASTRO")->IsNull() &&
        PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() == 1) {
        Passo(TPassoCliente::AbreLimite);
        Passo(TPassoCliente::AbreDocumentacao);
    }
}

void TF_Entidade2_Cliente::B_MODIFICA2Click(TObject *)
{
    if (!B_MODIFICA2->Enabled() || Q_Entidade2_Proprietario->IsEmpty())
        return;
    // The share as stored, read before the window can change the field. ValidaProprietario takes
    // it off the total so that this owner is not counted twice.
    old_percentual = Q_Entidade2_Proprietario->FieldByName(QStringLiteral("PERCENTUAL"))->AsFloat();
    F_Entidade2_Cliente_Proprietario->AlteraRegistro(Q_Entidade2_Proprietario);
}

void TF_Entidade2_Cliente::B_EXCLUI2Click(TObject *)
{
    if (!B_EXCLUI2->Enabled() || Q_Entidade2_Proprietario->IsEmpty())
        return;
    F_Entidade2_Cliente_Proprietario->MainTable = Q_Entidade2_Proprietario;
    F_Entidade2_Cliente_Proprietario->ExcluiRegistro(Q_Entidade2_Proprietario);
}

// ---- Attachments --------------------------------------------------------------------------

void TF_Entidade2_Cliente::B_AnexarArquivoClick(TObject *)
{
    // The pointer frees the window at the end of the click, although the application is its owner.
    std::unique_ptr<TF_Entidade2_Cliente_Anexo> anexos(
        TF_Entidade2_Cliente_Anexo::Create(Application));
    // Given before the window is shown, because its FormShow binds this code to the query and its
    // insertions copy it into each new row.
    anexos->CodigoCliente = CodigoCliente();
    anexos->ShowModal();
}

// ---- The lists' double clicks, menus and title clicks ---------------------------------------

namespace cliente_informacoes {

// The buttons belong to the register; this just points at them. A null pointer means that the list
// has no such action, as with the change of a section.
struct TBotoesLista {
    TSpeedButton *Adiciona, *Modifica, *Exclui;
};

// The buttons of the list a grid or a pop-up menu belongs to.
TBotoesLista BotoesDe(TF_Entidade2_Cliente *c, const QString &nome)
{
    // Built at each call because the buttons are those of the given register. The match is by
    // ending, so one table serves both the bare list name, Contatos, and a menu item's name,
    // miAdicionaContatos. No list name here is the ending of another, so the order of the map has
    // no effect, and a new name has to keep to that.
    const std::map<QString, TBotoesLista> listas{
        {QStringLiteral("Informacoes"),
         {c->B_Adiciona_Info_Especificas, c->B_modifica_Info_Especificas,
          c->B_Exclui_Info_Especificas}},
        {QStringLiteral("Secoes"), {c->b_add_secao, nullptr, c->b_del_secao}},
        {QStringLiteral("FamiliaGrupo"),
         {c->sbInsFamiliaGrupo, c->sbEditFamiliaGrupo, c->sbDelFamiliaGrupo}},
        {QStringLiteral("Propriedade"),
         {c->b_add_propriedade, c->b_mod_propriedade, c->b_exclui_propriedade}},
        {QStringLiteral("Dependentes"),
         {c->b_adiciona_dependente, c->b_modifica_dependente, c->b_exclui_dependente}},
        {QStringLiteral("Contatos"), {c->SpeedButton27, c->SpeedButton28, c->SpeedButton29}},
        {QStringLiteral("Proprietarios"), {c->B_ADICIONA2, c->B_MODIFICA2, c->B_EXCLUI2}}};
    for (const auto &[sufixo, botoes] : listas)
        if (nome.endsWith(sufixo))
            return botoes;
    // An unknown name gives three null buttons, which the callers treat as actions that are not
    // there.
    return {nullptr, nullptr, nullptr};
}

TBotoesLista BotoesDaGrade(TF_Entidade2_Cliente *c, TObject *grade)
{
    // The supplier grid, DBGrid11, is left out, so a double click on it finds no buttons and does
    // nothing.
    const std::map<TObject *, const char *> grades{
        {c->DBGrid12, "Informacoes"},         {c->DBGrid17, "Secoes"},
        {c->dbgGrupoCliente, "FamiliaGrupo"}, {c->DBGrid13, "Propriedade"},
        {c->DBGrid9, "Dependentes"},          {c->DBGrid16, "Contatos"},
        {c->DBGrid10, "Proprietarios"}};
    const auto g = grades.find(grade);
    return g == grades.end() ? TBotoesLista{nullptr, nullptr, nullptr}
                             : BotoesDe(c, QLatin1String(g->second));
}

} // namespace cliente_informacoes

void TF_Entidade2_Cliente::ListaDblClick(TObject *Sender)
{
    // A double click is the same as pressing the list's change button, with that button's own
    // checks. The sections have none and are edited in the grid, so for them nothing happens here.
    const TBotoesLista b = BotoesDaGrade(this, Sender);
    if (b.Modifica && b.Modifica->Enabled())
        b.Modifica->Click();
}

// The menus are named mn<List>, their items mi<Action><List>.
void TF_Entidade2_Cliente::MenuListaPopup(TObject *Sender)
{
    auto *menu = dynamic_cast<TComponent *>(Sender);
    if (!menu)
        return;
    // Drops the two letters of the prefix: mnContatos gives Contatos, which selects the buttons
    // and completes the names of the items below.
    const QString lista = menu->Name().mid(2);
    const TBotoesLista b = BotoesDe(this, lista);
    const std::pair<const char *, TSpeedButton *> itens[] = {
        {"miAdiciona", b.Adiciona}, {"miModifica", b.Modifica}, {"miExclui", b.Exclui}};
    // Each item copies the state its button has when the menu opens. An item the window does not
    // have is passed over, and one whose action has no button is disabled.
    for (const auto &[prefixo, botao] : itens)
        if (auto *item = dynamic_cast<TMenuItem *>(FindComponent(QLatin1String(prefixo) + lista)))
            item->SetEnabled(botao && botao->Enabled());
}

void TF_Entidade2_Cliente::MenuListaClick(TObject *Sender)
{
    auto *item = dynamic_cast<TComponent *>(Sender);
    if (!item)
        return;
    const QString nome = item->Name();
    const TBotoesLista b = BotoesDe(this, nome);
    // The beginning of the name gives the action and its ending the list: miModificaContatos leads
    // to SpeedButton28. Any other beginning is taken as the deletion, so an item for a new action
    // needs its own test here.
    TSpeedButton *botao = nome.startsWith(u"miAdiciona")   ? b.Adiciona
                          : nome.startsWith(u"miModifica") ? b.Modifica
                                                           : b.Exclui;
    if (botao && botao->Enabled())
        botao->Click();
}

// ==== The record windows ===================================================================

ORLEX_HANDLERS(TF_Entidade2_Cliente_Informacao, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(SpeedButton2Click),
               ORLEX_HANDLER(SpeedButton3Click), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(DBEdit2Exit), ORLEX_HANDLER(DBEdit3Exit), ORLEX_HANDLER(CodigoKeyDown))
ORLEX_HANDLERS(TF_Entidade2_Cliente_Grupo, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(sbFamiliaClick), ORLEX_HANDLER(sbGrupoClick),
               ORLEX_HANDLER(dbeFamiliaChange), ORLEX_HANDLER(dbeFamiliaExit),
               ORLEX_HANDLER(dbegrupoExit), ORLEX_HANDLER(CodigoKeyDown))
ORLEX_HANDLERS(TF_Entidade2_Cliente_Dependente, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(DBEdit2Exit))
ORLEX_HANDLERS(TF_Entidade2_Cliente_Proprietario, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow))

namespace cliente_informacoes {

// A code chosen in a search (Null when cancelled): the row into editing, the code into its
// field, the edit's exit handler run.
void EscolheNaLinha(TDataSet *d, const QVariant &escolha, const char *campo,
                    const std::function<void()> &saida)
{
    if (escolha.isNull() || !d)
        return;
    if (!Editando(d))
        d->Edit();
    // The code is set before the exit handler runs, because that handler reads it from the field
    // to fill the description. The row is in editing by then, or the handler would return without
    // doing anything.
    d->FieldByName(QLatin1String(campo))->SetValue(escolha);
    saida();
}

// The window's data-aware controls bound to the list's data source (the window edits the list
// of the window that made it).
void LigaFonte(TForm *janela, TDataSource *fonte)
{
    // Goes through the components the window owns and binds the four kinds tested here. Other
    // kinds pass untouched, so a window that gains another sort of data-aware control needs a
    // branch of its own or the control stays unbound.
    for (int i = 0; i < janela->ComponentCount(); ++i) {
        TComponent *c = janela->Components(i);
        if (auto *e = dynamic_cast<TCustomDBEdit *>(c))
            e->SetDataSource(fonte);
        else if (auto *t = dynamic_cast<TDBText *>(c))
            t->SetDataSource(fonte);
        else if (auto *m = dynamic_cast<TDBMemo *>(c))
            m->SetDataSource(fonte);
        else if (auto *r = dynamic_cast<TDBRadioGroup *>(c))
            r->SetDataSource(fonte);
    }
}

// The search window and its query are shared, so the text, the result column and the word search
// are all set on each call; one left out would keep the last caller's value. The column counts
// from 1: callers that select the code first pass 1, those that select the name first pass 2. With
// palavra true the SQL has to contain :WordSearch.
QVariant PesquisaDoGrupo(const QString &sql, int resultado, bool palavra)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

} // namespace cliente_informacoes

// ---- "Cliente Informações" --------------------------------------------------------------

void TF_Entidade2_Cliente_Informacao::FormCreate(TObject *Sender)
{
    // The base runs first, then the write mode is replaced so that a save here stays inside the
    // entity detail's transaction. The list is found through the owner: a window made by anything
    // but the customer register is left unbound.
    TF_DetailGrid2::FormCreate(Sender);
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    if (auto *registro = dynamic_cast<TF_Entidade2_Cliente *>(Owner()))
        LigaFonte(this, registro->DS_Entidade2_Informacao);
}

// The supplier and the type are the part of the row that a change does not write. Their edits and
// search buttons go on and off together, or F3 and the buttons would get round the locked edits.
void TF_Entidade2_Cliente_Informacao::HabilitaChaves(bool habilita)
{
    for (TControl *c :
         std::initializer_list<TControl *>{DBEdit1, SpeedButton1, DBEdit2, SpeedButton2})
        c->SetEnabled(habilita);
}

void TF_Entidade2_Cliente_Informacao::FormShow(TObject *Sender)
{
    // Decided from the row's state at each show, so it agrees with what the register's handlers
    // set before opening and also holds if the window is shown in another way.
    HabilitaChaves(MainTable && MainTable->State() == dsInsert);
    // The first field depends on the line above: the supplier when the keys are open, otherwise
    // the value, which is the one left to edit. It is chosen before the base's show step runs.
    FirstTabField = DBEdit1->Enabled() ? static_cast<TWinControl *>(DBEdit1) : DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Informacao::SpeedButton1Click(TObject *)
{
    // The code is the first column of the search, hence the 1. Once it is in the row, the
    // supplier's exit handler is run by hand to fill the name, as if the code had been typed.
    EscolheNaLinha(
        MainTable,
        PesquisaDoGrupo(QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL"
                                       " \"Razão Social\" FROM ORLEX_MAT.FORNECEDOR"
                                       " WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"
                                       " ORDER BY RAZAO_SOCIAL"),
                        1, true),
        "CODIGO_FORNECEDOR", [this] { DBEdit1Exit(DBEdit1); });
}

void TF_Entidade2_Cliente_Informacao::SpeedButton2Click(TObject *)
{
    EscolheNaLinha(MainTable,
                   PesquisaDoGrupo(QStringLiteral("SELECT ID_TIPO_INFORMACAO \"Código\", DESCRICAO"
                                                  " \"Descrição\" FROM ORLEX_FIN.TIPO_INFORMACAO"
                                                  " WHERE UPPER(DESCRICAO) LIKE :WordSearch"
                                                  " ORDER BY DESCRICAO"),
                                   1, true),
                   "ID_TIPO_INFORMACAO", [this] { DBEdit2Exit(DBEdit2); });
}

void TF_Entidade2_Cliente_Informacao::SpeedButton3Click(TObject *)
{
    if (!MainTable)
        return;
    // Prepared here and not by PesquisaDoGrupo because the row's type has to be bound between
    // setting the text and opening the search. The values offered are those of that type; with no
    // type in the row the bind is Null and none is found.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT VALOR \"Valor\", DESCRICAO \"Descrição\""
                                     "  FROM ORLEX_FIN.TIPO_INFORMACAO_VALOR"
                                     " WHERE UPPER(DESCRICAO) LIKE :WordSearch"
                                     "   AND ID_TIPO_INFORMACAO = :id_tipo_informacao"
                                     " ORDER BY VALOR"));
    q->ParamByName(QStringLiteral("id_tipo_informacao"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("ID_TIPO_INFORMACAO"))->Value());
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    EscolheNaLinha(MainTable, F_PesquisaGlobal->Open(), "VALOR", [this] { DBEdit3Exit(DBEdit3); });
}

void TF_Entidade2_Cliente_Informacao::DBEdit1Exit(TObject *)
{
    // The row's fields are written only while it is in editing, so passing through the edit of a
    // browsed row changes nothing.
    if (!MainTable || !Editando(MainTable))
        return;
    // A code the lookup gives no name for turns into an empty text, so the old name does not
    // remain beside a new code.
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))
        ->SetAsString(
            PegaValorCampo(QStringLiteral("ORLEX_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                           QStringLiteral("Codigo_Fornecedor"), QString(),
                           MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value())
                .toString());
}

void TF_Entidade2_Cliente_Informacao::DBEdit2Exit(TObject *)
{
    if (!MainTable || !Editando(MainTable))
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetAsString(
            PegaValorCampo(QStringLiteral("ORLEX_FIN.tipo_informacao"), QStringLiteral("descricao"),
                           QStringLiteral("id_tipo_informacao"), QString(),
                           MainTable->FieldByName(QStringLiteral("ID_TIPO_INFORMACAO"))->Value())
                .toString());
}

void TF_Entidade2_Cliente_Informacao::DBEdit3Exit(TObject *)
{
    if (!MainTable || !Editando(MainTable))
        return;
    // The type goes along with the value because the same value can have a description under each
    // type.
    const QVariant tipo = MainTable->FieldByName(QStringLiteral("ID_TIPO_INFORMACAO"))->Value();
    const QString valor = MainTable->FieldByName(QStringLiteral("VALOR"))->AsString();
    MainTable->FieldByName(QStringLiteral("DESCRICAO_VALOR"))
        ->SetAsString(tipo.isNull()
                          ? QString()
                          : ValorDaConsulta(
                                QStringLiteral("SELECT descricao FROM"
                                               " ORLEX_FIN.tipo_informacao_valor"
                                               " WHERE valor = :VALOR"
                                               "   AND id_tipo_informacao = :TIPO"),
                                {{QStringLiteral("VALOR"), valor}, {QStringLiteral("TIPO"), tipo}})
                                .toString());
    // Checked after the description is refreshed, so a refused value is already shown without the
    // old text. The exception leaves the value in the row; posting it would meet the same check in
    // BeforePost.
    orlex::partners::ValidaValorInformacao(tipo, valor);
}

void TF_Entidade2_Cliente_Informacao::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // F3 on the supplier or the type needs the search button on, which it is not when an existing
    // row is changed. The value stays editable in both cases, so its search has no such test.
    if (Sender == DBEdit1 && SpeedButton1->Enabled())
        SpeedButton1->Click();
    else if (Sender == DBEdit2 && SpeedButton2->Enabled())
        SpeedButton2->Click();
    else if (Sender == DBEdit3)
        SpeedButton3->Click();
}

// ---- "Família/Grupo" --------------------------------------------------------------------

TF_Entidade2_Cliente_Grupo::TF_Entidade2_Cliente_Grupo(TComponent *owner) : TF_DetailGrid2(owner)
{
    // A query of the window itself, apart from the register's list of the same name: it holds the
    // single row that the three codes select. The left joins open the row even when its family or
    // group is no longer registered, unlike the list's inner joins.
    qryGrupoCliente = NovaQuery(
        this, "qryGrupoCliente",
        QStringLiteral("SELECT G.CODIGO_CLIENTE, G.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA,"
                       "       G.CODIGO_GRUPO, GR.NOME DESCRICAO_GRUPO"
                       "  FROM ORLEX_FIN.GRUPO_CLIENTE G"
                       "  LEFT JOIN ORLEX_MAT.GRUPO GR ON GR.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
                       "                              AND GR.CODIGO_GRUPO = G.CODIGO_GRUPO"
                       "  LEFT JOIN ORLEX_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
                       " WHERE G.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       "   AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA"
                       "   AND G.CODIGO_GRUPO = :CODIGO_GRUPO"));
    for (const char *p : {"CODIGO_CLIENTE", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
        qryGrupoCliente->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    // A change can touch the columns that identify the row, so the WHERE uses the values it had
    // when it was read. Moving family 3 from group 7 to group 8 sets 3 and 8 where the row still
    // has 3 and 7.
    usqlGrupoCliente = NovaAtualizacao(
        this, "usqlGrupoCliente", qryGrupoCliente,
        QStringLiteral("INSERT INTO ORLEX_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA,"
                       " CODIGO_GRUPO) VALUES (:CODIGO_CLIENTE, :CODIGO_FAMILIA, :CODIGO_GRUPO)"),
        QStringLiteral("UPDATE ORLEX_FIN.GRUPO_CLIENTE SET CODIGO_FAMILIA = :CODIGO_FAMILIA,"
                       " CODIGO_GRUPO = :CODIGO_GRUPO WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"
                       " AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"
                       " AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral("DELETE FROM ORLEX_FIN.GRUPO_CLIENTE WHERE CODIGO_CLIENTE ="
                       " :OLD_CODIGO_CLIENTE AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"
                       " AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"));
    dsGrupoCliente = NovaFonte(this, "dsGrupoCliente", qryGrupoCliente);
    qryGrupoCliente->AfterOpen = [](TDataSet *d) {
        NadaExigido(d, {"DESCRICAO_FAMILIA", "DESCRICAO_GRUPO"});
    };
    // The customer comes from FCliente, which PreparaDetalhe stores before it inserts.
    qryGrupoCliente->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(FCliente);
    };
    // The save button follows every change of state, so the code that posts or cancels the row
    // does not have to deal with it.
    dsGrupoCliente->OnStateChange = [this](TObject *) { AtualizaBotoes(); };
}

// The base's creation and show steps are not this window's.
void TF_Entidade2_Cliente_Grupo::FormCreate(TObject *) {}

void TF_Entidade2_Cliente_Grupo::FormShow(TObject *)
{
    AtualizaBotoes();
    if (dbeFamilia->CanFocus())
        dbeFamilia->SetFocus();
}

void TF_Entidade2_Cliente_Grupo::AtualizaBotoes()
{
    B_Grava->SetEnabled(Editando(qryGrupoCliente));
}

// Brings the window to one row, or to a new one with Insere. It is used for the first opening and
// again by "Novo" while the window stays on the screen, so it closes and reopens the query each
// time.
void TF_Entidade2_Cliente_Grupo::PreparaDetalhe(double CCliente, double CFamilia, double CGrupo,
                                                bool Insere)
{
    // Stored before the query is opened, because Insert below runs AfterInsert, which reads
    // FCliente, and "Novo" reuses it for the next row.
    FCliente = CCliente;
    FFamilia = CFamilia;
    FGrupo = CGrupo;
    qryGrupoCliente->Close();
    qryGrupoCliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CCliente);
    qryGrupoCliente->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetValue(CFamilia);
    qryGrupoCliente->ParamByName(QStringLiteral("CODIGO_GRUPO"))->SetValue(CGrupo);
    qryGrupoCliente->Open();
    if (Insere)
        qryGrupoCliente->Insert();
    AtualizaBotoes();
}

bool TF_Entidade2_Cliente_Grupo::GravaFamiliaGrupo()
{
    // A new row whose write was refused is back in the editing state, no longer in insertion, yet
    // it is still pending as inserted. The second test keeps asking for the inclusion right in
    // that case.
    if (qryGrupoCliente->State() == dsInsert || qryGrupoCliente->UpdatesPending(usInserted))
        orlex::frame::ExigeDireito(orlex::frame::LeDireitos(), orlex::frame::TDireito::Inclusao);
    else
        orlex::frame::ExigeDireito(orlex::frame::LeDireitos(), orlex::frame::TDireito::Alteracao);
    // Moves the row into the cache, which is what ApplyUpdates sends. The rights are asked for
    // before this, so a user without them keeps the row unposted.
    if (Editando(qryGrupoCliente))
        qryGrupoCliente->Post();
    try {
        TSavepointGuard trabalho(qryGrupoCliente->Database(),
                                 QStringLiteral("orlex_cliente_grupo"));
        qryGrupoCliente->ApplyUpdates();
        trabalho.Keep();
    } catch (const EDatabaseError &e) {
        // Puts the row back into editing as typed, so the user can correct the codes and save
        // again.
        qryGrupoCliente->Edit();
        // The constraint named in the database's message tells a repeated family and group from
        // any other failure, and just that case gets its own text.
        Application->MessageBox(
            e.Message().contains(QStringLiteral("ORLEX_FIN.FIN0485_0004"))
                ? QString::fromUtf8("Esta família e este grupo já estão cadastrados.")
                : QString::fromUtf8("Erro durante a gravação dos dados."),
            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        Abort();
    }
    // The cache is cleared first, then the register's list is reread and placed on the row just
    // written. The register's pointer is tested because the window may be used without it.
    qryGrupoCliente->CommitUpdates();
    if (F_Entidade2_Cliente)
        F_Entidade2_Cliente->AtualizaGridFamiliaGrupo(
            qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat(),
            qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat(),
            qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat());
    AtualizaBotoes();
    // A failure leaves by an exception, so coming back from this method means that the row is
    // written.
    return true;
}

void TF_Entidade2_Cliente_Grupo::B_GravaClick(TObject *)
{
    if (!Editando(qryGrupoCliente))
        return;
    SaidaDoFocado(true);
    // The row is no longer in editing after the save, so the close that follows passes
    // FormCloseQuery without its question.
    if (GravaFamiliaGrupo())
        SetModalResult(mrOk);
}

void TF_Entidade2_Cliente_Grupo::B_NovoClick(TObject *)
{
    SaidaDoFocado(true);
    // A row in editing is saved before the next one begins, and an exception from that save keeps
    // it on the screen. With nothing in editing the window goes straight to a new row of the same
    // customer.
    if (Editando(qryGrupoCliente) && !GravaFamiliaGrupo())
        return;
    PreparaDetalhe(FCliente, -1, -1, true);
    if (dbeFamilia->CanFocus())
        dbeFamilia->SetFocus();
}

void TF_Entidade2_Cliente_Grupo::B_SairClick(TObject *)
{
    // No question is asked here: closing goes through FormCloseQuery, which deals with a row still
    // in editing.
    SetModalResult(mrCancel);
}

// With a row in editing the user chooses: cancel keeps the window, yes saves and closes if the
// save goes through, no gives the row up. A browsed row lets the window close at once.
void TF_Entidade2_Cliente_Grupo::FormCloseQuery(TObject *, bool &CanClose)
{
    if (!Editando(qryGrupoCliente))
        return;
    const int r =
        Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDCANCEL) {
        CanClose = false;
    } else if (r == IDYES) {
        // An exception here would leave through the closing of the window. It is caught, the
        // window stays open with the row as typed, and the application shows the error in its
        // usual way.
        try {
            SaidaDoFocado(true);
            CanClose = GravaFamiliaGrupo();
        } catch (...) {
            CanClose = false;
            Application->HandleException(this, std::current_exception());
        }
    } else {
        // Cancel gives up what is being typed. CancelUpdates also drops a row that was posted to
        // the cache but refused by the database, which would otherwise remain pending.
        qryGrupoCliente->Cancel();
        qryGrupoCliente->CancelUpdates();
    }
}

void TF_Entidade2_Cliente_Grupo::FormClose(TObject *, TCloseAction &)
{
    qryGrupoCliente->Close();
}

// The name is the first column and the code the second, hence the result column 2. The whole list
// is shown by name, with no word search.
void TF_Entidade2_Cliente_Grupo::sbFamiliaClick(TObject *)
{
    EscolheNaLinha(
        qryGrupoCliente,
        PesquisaDoGrupo(QStringLiteral("SELECT NOME \"Familia\", CODIGO_FAMILIA \"Código\""
                                       "  FROM ORLEX_MAT.FAMILIA ORDER BY NOME"),
                        2, false),
        "CODIGO_FAMILIA", [this] { dbeFamiliaExit(dbeFamilia); });
}

void TF_Entidade2_Cliente_Grupo::sbGrupoClick(TObject *)
{
    // The family is read from the edit's text, as a code being typed may not have reached the
    // field. Text that is empty or not a whole number gets the message and the focus returns to
    // the family, since the groups cannot be listed without it.
    bool numero = false;
    const qint64 familia = dbeFamilia->Text().trimmed().toLongLong(&numero);
    if (!numero || dbeFamilia->Text().trimmed().isEmpty()) {
        Application->MessageBox(QString::fromUtf8("O código da família não é válido."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONINFORMATION);
        if (dbeFamilia->CanFocus())
            dbeFamilia->SetFocus();
        return;
    }
    // The groups of the typed family (its code bound).
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT NOME \"Grupo\", CODIGO_GRUPO \"Código\""
                                     "  FROM ORLEX_MAT.GRUPO WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA"
                                     " ORDER BY NOME"));
    q->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetValue(familia);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    // The chosen code goes into the row and the group's exit handler then looks up its name, using
    // the family held in the row.
    EscolheNaLinha(qryGrupoCliente, F_PesquisaGlobal->Open(), "CODIGO_GRUPO",
                   [this] { dbegrupoExit(dbegrupo); });
}

void TF_Entidade2_Cliente_Grupo::dbeFamiliaChange(TObject *)
{
    // A group belongs to a family, so typing another family clears the group and its name. The
    // test for focus limits this to the user's typing: the edit also changes when a row is loaded
    // into it, and the stored group must survive that.
    if (dbeFamilia->Focused() && Editando(qryGrupoCliente) &&
        !qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_GRUPO"))->IsNull()) {
        qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_GRUPO"))->Clear();
        qryGrupoCliente->FieldByName(QStringLiteral("DESCRICAO_GRUPO"))->Clear();
    }
}

// Leaves an empty code and a browsed row alone. Otherwise the name is looked up for whatever code
// the row now has.
void TF_Entidade2_Cliente_Grupo::dbeFamiliaExit(TObject *)
{
    TField *f = qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_FAMILIA"));
    if (!Editando(qryGrupoCliente) || f->IsNull())
        return;
    qryGrupoCliente->FieldByName(QStringLiteral("DESCRICAO_FAMILIA"))
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_MAT.Familia"), QStringLiteral("Nome"),
                                  QStringLiteral("Codigo_Familia"), QString(), f->Value()));
}

void TF_Entidade2_Cliente_Grupo::dbegrupoExit(TObject *)
{
    TField *g = qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_GRUPO"));
    TField *f = qryGrupoCliente->FieldByName(QStringLiteral("CODIGO_FAMILIA"));
    if (!Editando(qryGrupoCliente) || g->IsNull())
        return;
    // The group of the row's family (a group code is kept per family).
    qryGrupoCliente->FieldByName(QStringLiteral("DESCRICAO_GRUPO"))
        ->SetValue(f->IsNull() ? QVariant()
                               : ValorDaConsulta(QStringLiteral("SELECT Nome FROM ORLEX_MAT.Grupo"
                                                                " WHERE Codigo_Grupo = :GRUPO"
                                                                "   AND Codigo_Familia = :FAMILIA"),
                                                 {{QStringLiteral("GRUPO"), g->Value()},
                                                  {QStringLiteral("FAMILIA"), f->Value()}}));
}

void TF_Entidade2_Cliente_Grupo::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    if (Sender == dbeFamilia)
        sbFamilia->Click();
    else
        sbGrupo->Click();
}

// ---- "Detalhe Dependentes" ------------------------------------------------------------------

void TF_Entidade2_Cliente_Dependente::FormCreate(TObject *Sender)
{
    // As in the information window: the base's step first, then the write mode that keeps saves
    // inside the detail's transaction, then the controls bound to the register's list.
    TF_DetailGrid2::FormCreate(Sender);
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    if (auto *registro = dynamic_cast<TF_Entidade2_Cliente *>(Owner()))
        LigaFonte(this, registro->DS_Dependentes);
}

void TF_Entidade2_Cliente_Dependente::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
}

// A change of a stored dependant is saved by "Sair" as by "Grava" (a new one whose save failed
// is still new: "Sair" asks).
void TF_Entidade2_Cliente_Dependente::B_SairClick(TObject *Sender)
{
    if (MainTable && MainTable->State() == dsEdit && MainTable->UpdateStatus() != usInserted) {
        B_GravaClick(Sender);
        return;
    }
    TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Entidade2_Cliente_Dependente::DBEdit2Exit(TObject *)
{
    // The CPF is checked when the row is in editing and the validar_cnpj_cpf setting is 1, the
    // same setting that governs the owners' documents.
    if (!MainTable || !Editando(MainTable) ||
        PegaConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() != 1)
        return;
    if (CpfValido(DBEdit2->Text()))
        return;
    // The user gets the message and the focus returns to the edit. Nothing is raised here, unlike
    // the owners' check, which runs at the post and aborts it.
    MessageDlg(QString::fromUtf8("CPF inválido !"), mtError, {mbOK}, 0);
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
}

// ---- "Cliente Proprietário" ---------------------------------------------------------------

void TF_Entidade2_Cliente_Proprietario::FormCreate(TObject *Sender)
{
    // The owner's checks are not in this window: they run in the list's BeforePost, which reads
    // the texts of DBEdit1 and DBEdit2 here. Those two have to remain the name and the document.
    TF_DetailGrid2::FormCreate(Sender);
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    if (auto *registro = dynamic_cast<TF_Entidade2_Cliente *>(Owner()))
        LigaFonte(this, registro->DS_Entidade2_Proprietario);
}

void TF_Entidade2_Cliente_Proprietario::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
}

// ---- "Anexos" -----------------------------------------------------------------------------

ORLEX_HANDLERS(TF_Entidade2_Cliente_Anexo, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(DBGrid1DblClick), ORLEX_HANDLER(B_AbrirClick))
ORLEX_HANDLERS(TF_Entidade2_Cliente_Anexo_Detalhe, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose),
               ORLEX_HANDLER(B_AnexarArquivoClick))

std::function<QString(const QString &, const QString &)> TF_Entidade2_Cliente_Anexo::EscolheArquivo;

TF_Entidade2_Cliente_Anexo::TF_Entidade2_Cliente_Anexo(TComponent *owner) : TF_EntryGrid5(owner)
{
    // The list leaves the files' bytes out: an attachment is read when it is opened.
    MainTable->SQL()->SetText(
        QStringLiteral("SELECT X.* FROM (SELECT A.ID_ANEXO, A.CODIGO_CLIENTE, A.OBSERVACAO,"
                       " A.NOME_ANEXO, A.DATA, A.USUARIO FROM ORLEX_FIN.ANEXO_CLIENTE A) X\n"
                       " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                       "/* Clausula WHERE */\n"
                       "/* Clausula ORDER BY */"));
    MainTable->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // Neither this INSERT nor the UPDATE below carries the file, its name, the date or the user.
    // The file and its name are written by a statement of their own in B_AnexarArquivoClick, so
    // saving the note does not touch a stored file.
    UPD_MainTable->InsertSQL()->SetText(
        QStringLiteral("INSERT INTO ORLEX_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, OBSERVACAO)"
                       " VALUES (:ID_ANEXO, :CODIGO_CLIENTE, :OBSERVACAO)"));
    UPD_MainTable->ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_FIN.ANEXO_CLIENTE SET ID_ANEXO = :ID_ANEXO,"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE, OBSERVACAO = :OBSERVACAO"
                       " WHERE ID_ANEXO = :OLD_ID_ANEXO"));
    UPD_MainTable->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.ANEXO_CLIENTE WHERE ID_ANEXO = :OLD_ID_ANEXO"));
    // The customer comes from the member that the register sets before showing the window.
    MainTable->AfterInsert = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_ANEXO"))
            ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_ANEXO_CLIENTE")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente);
    };
}

// The parameter is bound before the base's show step, and the set is closed first so that a next
// opening rereads the list for the right customer.
void TF_Entidade2_Cliente_Anexo::FormShow(TObject *Sender)
{
    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente);
    TF_EntryGrid5::FormShow(Sender);
}

// "Novo" (0), "Altera" (1) or "Exclui" (2) through a record window made for the action.
void TF_Entidade2_Cliente_Anexo::Acao(int qual)
{
    // Declared first, so it runs last, after the record window has been destroyed, and on an
    // exception too.
    TScopeExit semFoco([this] { SetActiveControl(nullptr); });
    // Made with this list as owner, because the record window's FormCreate finds the data source
    // to bind to through its owner.
    std::unique_ptr<TF_Entidade2_Cliente_Anexo_Detalhe> detalhe(
        TF_Entidade2_Cliente_Anexo_Detalhe::Create(this));
    // Set here since this window's FormCreate does not do it, unlike the register's other record
    // windows. It has to be in place before any of the three actions writes.
    detalhe->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    if (qual == 0)
        detalhe->NovoRegistro(MainTable);
    else if (qual == 1)
        detalhe->AlteraRegistro(MainTable);
    else
        detalhe->ExcluiRegistro(MainTable, true, mrNone);
}

void TF_Entidade2_Cliente_Anexo::B_NovoClick(TObject *)
{
    Acao(0);
}

void TF_Entidade2_Cliente_Anexo::B_AlteraClick(TObject *)
{
    if (!MainTable->IsEmpty())
        Acao(1);
}

void TF_Entidade2_Cliente_Anexo::B_ExcluiClick(TObject *)
{
    if (!MainTable->IsEmpty())
        Acao(2);
}

void TF_Entidade2_Cliente_Anexo::DBGrid1DblClick(TObject *Sender)
{
    B_AlteraClick(Sender);
}

// Keeps what follows the last slash of either kind. C:\docs\nota.pdf has its last one at index 7,
// so the name starts at 8 and is nota.pdf; with no slash the indexes are -1 and the whole text
// stays. An empty name, a dot or two dots would mean a folder, so they become anexo. The parts are
// joined without a separator, so the temporary folder has to end with one.
QString TF_Entidade2_Cliente_Anexo::ArquivoDoAnexo(const QString &nomeGuardado)
{
    QString nome = nomeGuardado;
    nome = nome.mid(std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1).trimmed();
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        nome = QStringLiteral("anexo");
    return PegaDiretorioTemp() + nome;
}

// The attachment written into the user's private folder under its stored base name (a file
// of that name replaced), readable by the user alone and never executable, then handed to the
// desktop.
void TF_Entidade2_Cliente_Anexo::B_AbrirClick(TObject *)
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // The bytes are read now, for this one attachment, as the list does not carry them. No row, or
    // a row whose file is Null, ends in the message below before anything is written to disk.
    const std::unique_ptr<TQuery> anexo =
        AbreConsulta(QStringLiteral("SELECT NOME_ANEXO, ANEXO FROM ORLEX_FIN.ANEXO_CLIENTE "
                                    "WHERE ID_ANEXO = :ID_ANEXO"),
                     {{QStringLiteral("ID_ANEXO"),
                       MainTable->FieldByName(QStringLiteral("ID_ANEXO"))->Value()}});
    if (anexo->IsEmpty() || anexo->Fields(1)->IsNull())
        throw Exception(QString::fromUtf8("Este anexo não tem arquivo."));
    const QString arquivo = ArquivoDoAnexo(anexo->Fields(0)->AsString());
    // An earlier copy is removed first because NewOnly refuses a file that exists. If it cannot be
    // removed, the open below fails and reports it.
    QFile::remove(arquivo);
    QFile f(arquivo);
    // The permissions are narrowed before any byte is written, so the content is not readable by
    // others in between.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Exception(QString::fromUtf8("Não foi possível gravar o arquivo %1: %2")
                            .arg(arquivo, f.errorString()));
    const QByteArray bytes = anexo->Fields(1)->AsBytes();
    // A short write, as on a full disk, is an error here and does not hand over a cut file.
    if (f.write(bytes) != bytes.size())
        throw Exception(QString::fromUtf8("Não foi possível gravar o arquivo %1: %2")
                            .arg(arquivo, f.errorString()));
    // Closed before it is opened by the desktop, so that buffered bytes are on disk when the other
    // program reads them.
    f.close();
    if (!AbreArquivo(arquivo))
        throw Exception(QString::fromUtf8("Não foi possível abrir o arquivo %1.").arg(arquivo));
}

void TF_Entidade2_Cliente_Anexo_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    if (auto *lista = dynamic_cast<TF_Entidade2_Cliente_Anexo *>(Owner()))
        LigaFonte(this, lista->DS_MainTable);
}

void TF_Entidade2_Cliente_Anexo_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = DBMemo1;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Entidade2_Cliente_Anexo_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    // The base has decided by now whether the window closes; caNone means that it stays open, and
    // then the row must not be reread under it. Otherwise the list is reopened to show the columns
    // this window's statements do not write, such as the file's name, date and user.
    if (Action == caNone || !MainTable)
        return;
    MainTable->Close();
    MainTable->Open();
}

// The row saved first; then the chosen file's bytes and base name written into it.
void TF_Entidade2_Cliente_Anexo_Detalhe::B_AnexarArquivoClick(TObject *)
{
    if (!MainTable)
        return;
    // The file is written by an UPDATE on the attachment's id, so a new row has to be in the table
    // first. If the save throws, no file is asked for.
    Grava();
    const QString filtro = QStringLiteral("(*.txt);;(*.pdf);;(*.doc);;(*.xls)");
    const QString titulo = QStringLiteral("Anexar Arquivo");
    // When EscolheArquivo is set it answers in place of the dialog, with the same title and
    // filter, so a file can be given without anyone at the screen. An empty answer means that no
    // file was chosen.
    const QString escolhido =
        TF_Entidade2_Cliente_Anexo::EscolheArquivo
            ? TF_Entidade2_Cliente_Anexo::EscolheArquivo(titulo, filtro)
            : QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
    QString nome;
    if (!escolhido.isEmpty()) {
        QFile f(escolhido);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QString::fromUtf8("Não foi possível ler o arquivo %1: %2")
                                .arg(escolhido, f.errorString()));
        const QByteArray bytes = f.readAll();
        nome = ExtractFileName(escolhido);
        // Storing the file is a change of a saved row, so the right to alter is asked for even
        // when the attachment has just been created.
        orlex::frame::ExigeDireito(orlex::frame::LeDireitos(), orlex::frame::TDireito::Alteracao);
        const std::unique_ptr<TQuery> q =
            orlex::frame::NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.ANEXO_CLIENTE SET"),
                                        QStringLiteral("ANEXO = :ANEXO, NOME_ANEXO = :NOME_ANEXO"),
                                        QStringLiteral("WHERE ID_ANEXO = :ID_ANEXO")});
        q->ParamByName(QStringLiteral("ANEXO"))->SetAsBlob(bytes);
        q->ParamByName(QStringLiteral("NOME_ANEXO"))->SetAsString(nome);
        q->ParamByName(QStringLiteral("ID_ANEXO"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("ID_ANEXO"))->Value());
        // Savepoint in the list's own database, so the file joins the same open transaction as the
        // row and is given up by itself if the statement fails.
        TSavepointGuard trabalho(MainTable->Database(), QStringLiteral("orlex_cliente_anexo"));
        q->ExecSQL();
        trabalho.Keep();
    }
    // Shows the name in the window without rereading the row. The list's UPDATE does not include
    // NOME_ANEXO, so this value is for display and a later save of the row does not write it.
    MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NOME_ANEXO"))->SetAsString(nome);
}
