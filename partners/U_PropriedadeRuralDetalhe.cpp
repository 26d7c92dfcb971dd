// The rural property window: its child lists, the show, the possession switch, the code
// lookups and the postal-code fill, and the pages' actions through the child windows.
//
// The window edits the customer register's property row; the property and every child row are
// written as savepoint pieces of the entity detail's open transaction (FimEscrita =
// NoTrabalhoAberto): a failed save leaves nothing written and never ends the detail's work.
#include "partners/U_PropriedadeRuralDetalhe.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_PropriedadeRuralCulturaDetalhe.h"
#include "partners/U_PropriedadeRuralDetalheArrendatario.h"
#include "partners/U_PropriedadeRuralDetalheMatricula.h"
#include "partners/U_PropriedadeRuralSocioDetalhe.h"
#include "partners/U_PropriedadeRuralTalhaoDetalhe.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

using namespace orlex::partners;

ORLEX_HANDLERS(TF_PropriedadeRuralDetalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(AdrockDBRadioGroup1Click),
               ORLEX_HANDLER(BtAdicionaSafraClick), ORLEX_HANDLER(BtModificaSafraClick),
               ORLEX_HANDLER(BtExcluiSafraClick), ORLEX_HANDLER(BtAdicionaTalhaoClick),
               ORLEX_HANDLER(BtModificaTalhaoClick), ORLEX_HANDLER(BtExcluiTalhaoClick),
               ORLEX_HANDLER(btadionasocioClick), ORLEX_HANDLER(btmodificasocioClick),
               ORLEX_HANDLER(btexcluisocioClick), ORLEX_HANDLER(b_AdicionaArrendClick),
               ORLEX_HANDLER(b_modificaArrendClick), ORLEX_HANDLER(b_ExcluiArrendClick),
               ORLEX_HANDLER(b_AdicionaMatriculaClick), ORLEX_HANDLER(b_ModificaMatriculaClick),
               ORLEX_HANDLER(b_ExcluiMatriculaClick), ORLEX_HANDLER(GridSafraDblClick),
               ORLEX_HANDLER(GridTalhaoDblClick), ORLEX_HANDLER(GridSociosDblClick),
               ORLEX_HANDLER(sbUFClick), ORLEX_HANDLER(sbUFCartorioClick),
               ORLEX_HANDLER(sbUnidadeAreaClick), ORLEX_HANDLER(sbUnidadeProdutividadeClick),
               ORLEX_HANDLER(sbPostoColetaClick), ORLEX_HANDLER(sbCEPClick),
               ORLEX_HANDLER(dbeUFExit), ORLEX_HANDLER(dbeUFCartorioExit),
               ORLEX_HANDLER(dbeUnidadeAreaExit), ORLEX_HANDLER(dbeUnidadeProdutividadeExit),
               ORLEX_HANDLER(dbePostoColetaExit), ORLEX_HANDLER(dbeCEPExit),
               ORLEX_HANDLER(CodigoKeyDown))

TF_PropriedadeRuralDetalhe *F_PropriedadeRuralDetalhe = nullptr;

namespace orlex::partners {

// Binds the data controls of a window to one source by walking the components the window owns, so
// controls lying on inner pages or panels are reached as well. Controls of other classes keep the
// source they have. A new kind of data control needs its own branch here, or it stays unbound in
// this window and in the five child windows.
void LigaControles(TForm *janela, TDataSource *fonte)
{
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
        else if (auto *k = dynamic_cast<TDBCheckBox *>(c))
            k->SetDataSource(fonte);
    }
}

// Copies the description of a typed code into its display field. The property window and the crop
// window share it, each exit handler giving its own fields and table.
void DescricaoDoCodigo(TDataSet *d, const char *campoCodigo, const char *campoDescricao,
                       const QString &tabela, const QString &coluna, const QString &chave)
{
    // Leaving an edit while the row is only browsed must not write to it, so nothing happens
    // outside edit and insert.
    if (!d || !(d->State() == dsEdit || d->State() == dsInsert))
        return;
    // A null or blank code, such as "  ", puts null in the description, so the text of an earlier
    // code does not stay beside an empty edit.
    TField *codigo = d->FieldByName(QString::fromUtf8(campoCodigo));
    d->FieldByName(QString::fromUtf8(campoDescricao))
        ->SetValue(codigo->IsNull() || codigo->AsString().trimmed().isEmpty()
                       ? QVariant()
                       : PegaValorCampo(tabela, coluna, chave, QString(), codigo->Value()));
}

// Runs the global search and puts the chosen code into a field. The number resultado follows the
// place of the code in the statement: 2 for the units, whose description comes first, and 1 for
// the states, whose code comes first. A statement whose columns change order needs its callers
// changed too.
void PesquisaCodigo(TDataSet *d, const char *campo, const QString &sql, int resultado, int padrao,
                    int operador, bool palavra, const QString &ordem,
                    const std::function<void()> &saida)
{
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, resultado, padrao, operador,
                                                     palavra ? pgWordSearch : pgSingle, ordem);
    // A search left without a choice changes nothing: the row is not put into edit and saida does
    // not run.
    if (escolha.isNull() || !d)
        return;
    // The row must be in edit before the value is set, and also for saida, since DescricaoDoCodigo
    // ignores a row that is only browsed.
    if (!(d->State() == dsEdit || d->State() == dsInsert))
        d->Edit();
    // The value is set by program, so the exit work is called directly and the description follows
    // at once instead of waiting for the user to leave the edit.
    d->FieldByName(QString::fromUtf8(campo))->SetValue(escolha);
    saida();
}

QString PesquisaUnidade()
{
    // The quoted titles are also used by callers: "Unidade Medida" is the order they pass to
    // PesquisaCodigo, so renaming it here means renaming it there.
    return QString::fromUtf8("SELECT descricao \"Descrição Unidade Medida\",        "
                             "codigo_unidade_medida \"Unidade Medida\"   FROM "
                             "ORLEX_MAT.UNIDADE_MEDIDA ");
}

QString PesquisaCultura()
{
    return QString::fromUtf8("SELECT descricao \"Descrição\",        codigo_cultura \"Cultura\"   "
                             "FROM ORLEX_AGR.CULTURA ");
}

QString PesquisaVariedade()
{
    return QString::fromUtf8("SELECT descricao \"Descrição\",        codigo_variedade "
                             "\"Variedade\"   FROM ORLEX_AGR.VARIEDADE ");
}

} // namespace orlex::partners

// ---- Creation --------------------------------------------------------------------------

TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(TComponent *owner) : TF_DetailGrid5(owner)
{
    // The lists are made in the constructor because FormCreate binds the child windows to their
    // data sources.
    CriaConsultas();
}

// The five child lists of the property, each with its key from its sequence.
void TF_PropriedadeRuralDetalhe::CriaConsultas()
{
    // Shared filter of the five lists, with %1 standing for the table alias: "PC" gives " WHERE
    // PC.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL". The leading space matters, as the text is
    // appended straight after the last join or table name.
    const QString porPropriedade = QStringLiteral(" WHERE %1.ID_PROPRIEDADE_RURAL ="
                                                  " :ID_PROPRIEDADE_RURAL");
    // The quoted titles are the field names: the edits' lookups use them and the write statements
    // bind them as parameters, so a title is changed in all these places together. The variety is
    // a left join, so a crop without one is still listed; crop and both units are inner joins, and
    // a row lacking one of them would not appear.
    Q_CulturaSafra = NovaQuery(
        this, "Q_CulturaSafra",
        QString::fromUtf8(
            "SELECT PC.ID_PROPRIEDADE_RURAL_CULTURA, PC.ID_PROPRIEDADE_RURAL, PC.ID_CULTURA,"
            " PC.ID_VARIEDADE, PC.SAFRA_SAFRINHA, DECODE(PC.SAFRA_SAFRINHA, 1, 'Safra', 'Safrinha')"
            " \"Safra / Safrinha\", PC.AREA_PLANTIO \"Área Plantio\", PC.UNIDADE_PLANTIO"
            " \"Unidade Plantio\", PC.PRODUTIVIDADE_ESTIMADA \"Produtividade Estimada\","
            " PC.UNIDADE_PRODUTIVIDADE \"Unidade Produtividade\", C.CODIGO_CULTURA \"Cultura\","
            " C.DESCRICAO \"Descrição Cultura\", V.CODIGO_VARIEDADE \"Variedade\","
            " V.DESCRICAO \"Descrição Variedade\", U1.DESCRICAO \"Desc Unidade Plantio\","
            " U2.DESCRICAO \"Desc Unidade Produtividade\""
            "  FROM ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA PC"
            "  JOIN ORLEX_AGR.CULTURA C ON C.ID_CULTURA = PC.ID_CULTURA"
            "  LEFT JOIN ORLEX_AGR.VARIEDADE V ON V.ID_VARIEDADE = PC.ID_VARIEDADE"
            "  JOIN ORLEX_MAT.UNIDADE_MEDIDA U1 ON U1.CODIGO_UNIDADE_MEDIDA = PC.UNIDADE_PLANTIO"
            "  JOIN ORLEX_MAT.UNIDADE_MEDIDA U2 ON U2.CODIGO_UNIDADE_MEDIDA ="
            " PC.UNIDADE_PRODUTIVIDADE") +
            porPropriedade.arg(QStringLiteral("PC")) +
            QStringLiteral(" ORDER BY PC.ID_PROPRIEDADE_RURAL_CULTURA"));
    // The row holds codes while the table holds ids, so the ids are found by subquery as the row
    // is written. A blank variety finds no row and is stored as null. The values stand in the
    // column order of the INSERT, whose closing parenthesis is added where the pieces are joined.
    const QString valoresCultura = QString::fromUtf8(
        "(SELECT ID_CULTURA FROM ORLEX_AGR.CULTURA WHERE CODIGO_CULTURA = :\"Cultura\"),"
        " (SELECT ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE ="
        " :\"Variedade\"), :SAFRA_SAFRINHA, :\"Área Plantio\","
        " :\"Unidade Plantio\", :\"Produtividade Estimada\", :\"Unidade Produtividade\"");
    // The UPDATE does not set ID_PROPRIEDADE_RURAL, so an edited crop stays with its property.
    // UPDATE and DELETE find the row by the OLD_ parameter, the key as it was read.
    UPD_CulturaSafra = NovaAtualizacao(
        this, "UPD_CulturaSafra", Q_CulturaSafra,
        QStringLiteral("INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA"
                       " (ID_PROPRIEDADE_RURAL_CULTURA, ID_PROPRIEDADE_RURAL, ID_CULTURA,"
                       " ID_VARIEDADE, SAFRA_SAFRINHA, AREA_PLANTIO, UNIDADE_PLANTIO,"
                       " PRODUTIVIDADE_ESTIMADA, UNIDADE_PRODUTIVIDADE) VALUES"
                       " (:ID_PROPRIEDADE_RURAL_CULTURA, :ID_PROPRIEDADE_RURAL, ") +
            valoresCultura + u')',
        QString::fromUtf8(
            "UPDATE ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA SET ID_CULTURA = (SELECT ID_CULTURA FROM"
            " ORLEX_AGR.CULTURA WHERE CODIGO_CULTURA = :\"Cultura\"), ID_VARIEDADE = (SELECT"
            " ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE = :\"Variedade\"),"
            " SAFRA_SAFRINHA = :SAFRA_SAFRINHA, AREA_PLANTIO ="
            " :\"Área Plantio\", UNIDADE_PLANTIO = :\"Unidade Plantio\", PRODUTIVIDADE_ESTIMADA ="
            " :\"Produtividade Estimada\", UNIDADE_PRODUTIVIDADE = :\"Unidade Produtividade\""
            " WHERE ID_PROPRIEDADE_RURAL_CULTURA = :OLD_ID_PROPRIEDADE_RURAL_CULTURA"),
        QStringLiteral("DELETE FROM ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA"
                       " WHERE ID_PROPRIEDADE_RURAL_CULTURA = :OLD_ID_PROPRIEDADE_RURAL_CULTURA"));
    Ds_CulturaSafra = NovaFonte(this, "Ds_CulturaSafra", Q_CulturaSafra);
    // The season is written as 1 for "Safra", else 0.
    Q_CulturaSafra->BeforePost = [](TDataSet *d) {
        // The text column comes from the DECODE and is not itself stored; the statements bind
        // :SAFRA_SAFRINHA, so the number has to be set before the row is posted. "Safra" gives 1
        // and reads back as "Safra"; "Safrinha" or a null gives 0, which the DECODE shows as
        // "Safrinha".
        d->FieldByName(QStringLiteral("SAFRA_SAFRINHA"))
            ->SetAsInteger(
                d->FieldByName(QStringLiteral("Safra / Safrinha"))->AsString() == u"Safra" ? 1 : 0);
    };

    // Crop and variety are joined twice, C1 and V1 for the previous planting, C2 and V2 for the
    // current one. All four are left joins, so a plot with no previous or current crop is still
    // listed; the area unit is an inner join and must exist.
    Q_Talhao = NovaQuery(
        this, "Q_Talhao",
        QString::fromUtf8(
            "SELECT T.ID_TALHAO, T.NOME \"Nome\", T.ID_PROPRIEDADE_RURAL, T.AREA \"Área\","
            " T.UNIDADE_AREA \"Unidade Área\", U.DESCRICAO \"Desc Unidade Área\","
            " T.ID_CULTURA_ANTERIOR, T.ID_VARIEDADE_ANTERIOR, T.ID_CULTURA_ATUAL,"
            " T.ID_VARIEDADE_ATUAL, C1.CODIGO_CULTURA \"Cultura Anterior\", C1.DESCRICAO"
            " \"Descrição Cultura Anterior\", V1.CODIGO_VARIEDADE \"Variedade Anterior\","
            " V1.DESCRICAO \"Descrição Variedade Anterior\", C2.CODIGO_CULTURA \"Cultura Atual\","
            " C2.DESCRICAO \"Descrição Cultura Atual\", V2.CODIGO_VARIEDADE \"Variedade Atual\","
            " V2.DESCRICAO \"Descrição Variedade Atual\", T.COORDENADA_GEO_REFERENCIADA"
            " \"Coordenada Geo Referenciada\""
            "  FROM ORLEX_AGR.TALHAO T"
            "  JOIN ORLEX_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = T.UNIDADE_AREA"
            "  LEFT JOIN ORLEX_AGR.CULTURA C1 ON C1.ID_CULTURA = T.ID_CULTURA_ANTERIOR"
            "  LEFT JOIN ORLEX_AGR.VARIEDADE V1 ON V1.ID_VARIEDADE = T.ID_VARIEDADE_ANTERIOR"
            "  LEFT JOIN ORLEX_AGR.CULTURA C2 ON C2.ID_CULTURA = T.ID_CULTURA_ATUAL"
            "  LEFT JOIN ORLEX_AGR.VARIEDADE V2 ON V2.ID_VARIEDADE = T.ID_VARIEDADE_ATUAL") +
            porPropriedade.arg(QStringLiteral("T")) + QStringLiteral(" ORDER BY T.NOME"));
    // Eight values in the order of colunasTalhao below. The two strings are joined by position
    // only, so a value moved in one and not in the other would go into the wrong column.
    const QString valoresTalhao = QString::fromUtf8(
        ":\"Nome\", :\"Área\", :\"Unidade Área\","
        " (SELECT ID_CULTURA FROM ORLEX_AGR.CULTURA WHERE CODIGO_CULTURA = :\"Cultura Anterior\"),"
        " (SELECT ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE ="
        " :\"Variedade Anterior\"),"
        " (SELECT ID_CULTURA FROM ORLEX_AGR.CULTURA WHERE CODIGO_CULTURA = :\"Cultura Atual\"),"
        " (SELECT ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE ="
        " :\"Variedade Atual\"), :\"Coordenada Geo Referenciada\"");
    const QString colunasTalhao = QStringLiteral(
        "NOME, AREA, UNIDADE_AREA, ID_CULTURA_ANTERIOR, ID_VARIEDADE_ANTERIOR, ID_CULTURA_ATUAL,"
        " ID_VARIEDADE_ATUAL, COORDENADA_GEO_REFERENCIADA");
    // The UPDATE pairs each column with its value and so cannot use the two shared strings. A new
    // column of the plot therefore goes into four places: the SELECT, colunasTalhao, valoresTalhao
    // and this UPDATE. The last parameter's name is split over two literals, and the space opening
    // the second belongs to the name.
    UPD_Talhao = NovaAtualizacao(
        this, "UPD_Talhao", Q_Talhao,
        QStringLiteral("INSERT INTO ORLEX_AGR.TALHAO (ID_TALHAO, ID_PROPRIEDADE_RURAL, ") +
            colunasTalhao + QStringLiteral(") VALUES (:ID_TALHAO, :ID_PROPRIEDADE_RURAL, ") +
            valoresTalhao + u')',
        QString::fromUtf8(
            "UPDATE ORLEX_AGR.TALHAO SET NOME = :\"Nome\", AREA = :\"Área\", UNIDADE_AREA ="
            " :\"Unidade Área\", ID_CULTURA_ANTERIOR = (SELECT ID_CULTURA FROM ORLEX_AGR.CULTURA"
            " WHERE CODIGO_CULTURA = :\"Cultura Anterior\"), ID_VARIEDADE_ANTERIOR = (SELECT"
            " ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE ="
            " :\"Variedade Anterior\"), ID_CULTURA_ATUAL = (SELECT ID_CULTURA FROM"
            " ORLEX_AGR.CULTURA WHERE CODIGO_CULTURA = :\"Cultura Atual\"), ID_VARIEDADE_ATUAL ="
            " (SELECT ID_VARIEDADE FROM ORLEX_AGR.VARIEDADE WHERE CODIGO_VARIEDADE ="
            " :\"Variedade Atual\"), COORDENADA_GEO_REFERENCIADA = :\"Coordenada Geo"
            " Referenciada\" WHERE ID_TALHAO = :OLD_ID_TALHAO"),
        QStringLiteral("DELETE FROM ORLEX_AGR.TALHAO WHERE ID_TALHAO = :OLD_ID_TALHAO"));
    DS_Talhao = NovaFonte(this, "DS_Talhao", Q_Talhao);

    Q_Socios =
        NovaQuery(this, "Q_Socios",
                  QStringLiteral("SELECT S.ID_SOCIO, S.ID_PROPRIEDADE_RURAL, S.NOME \"Nome\","
                                 " S.DOCUMENTO \"Documento\", S.PERCENTUAL_CAPITAL"
                                 " \"Percentual do Capital\" FROM ORLEX_AGR.SOCIO S") +
                      porPropriedade.arg(QStringLiteral("S")) + QStringLiteral(" ORDER BY S.NOME"));
    // The partner row has no looked-up columns, so its fields are bound directly, without
    // subqueries. The title "Percentual do Capital" is also used by the AfterOpen handler that
    // formats it.
    UPD_Socios = NovaAtualizacao(
        this, "UPD_Socios", Q_Socios,
        QStringLiteral("INSERT INTO ORLEX_AGR.SOCIO (ID_SOCIO, ID_PROPRIEDADE_RURAL, NOME,"
                       " DOCUMENTO, PERCENTUAL_CAPITAL) VALUES (:ID_SOCIO, :ID_PROPRIEDADE_RURAL,"
                       " :\"Nome\", :\"Documento\", :\"Percentual do Capital\")"),
        QStringLiteral("UPDATE ORLEX_AGR.SOCIO SET NOME = :\"Nome\", DOCUMENTO = :\"Documento\","
                       " PERCENTUAL_CAPITAL = :\"Percentual do Capital\""
                       " WHERE ID_SOCIO = :OLD_ID_SOCIO"),
        QStringLiteral("DELETE FROM ORLEX_AGR.SOCIO WHERE ID_SOCIO = :OLD_ID_SOCIO"));
    DS_Socios = NovaFonte(this, "DS_Socios", Q_Socios);

    // These fields keep their plain column names, so the statements bind them without quotes. The
    // lease with the latest due date comes first.
    Q_Arrendatario =
        NovaQuery(this, "Q_Arrendatario",
                  QStringLiteral("SELECT A.ID_PROPRIEDADE_RURAL_ARRENDAT, A.ID_PROPRIEDADE_RURAL,"
                                 " A.VALIDADE_CONTRATO, A.DATA_VENCIMENTO, A.NUMERO_REGISTRO,"
                                 " A.NOME_PROPRIETARIO_ARRENDATARIO, A.VALOR_CUSTO_CONTRATO"
                                 "  FROM ORLEX_AGR.PROPRIEDADE_RURAL_ARRENDAT A") +
                      porPropriedade.arg(QStringLiteral("A")) +
                      QStringLiteral(" ORDER BY A.DATA_VENCIMENTO DESC"));
    UPD_Arrendatario = NovaAtualizacao(
        this, "UPD_Arrendatario", Q_Arrendatario,
        QStringLiteral("INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL_ARRENDAT"
                       " (ID_PROPRIEDADE_RURAL_ARRENDAT, ID_PROPRIEDADE_RURAL, VALIDADE_CONTRATO,"
                       " DATA_VENCIMENTO, NUMERO_REGISTRO, NOME_PROPRIETARIO_ARRENDATARIO,"
                       " VALOR_CUSTO_CONTRATO) VALUES (:ID_PROPRIEDADE_RURAL_ARRENDAT,"
                       " :ID_PROPRIEDADE_RURAL, :VALIDADE_CONTRATO, :DATA_VENCIMENTO,"
                       " :NUMERO_REGISTRO, :NOME_PROPRIETARIO_ARRENDATARIO,"
                       " :VALOR_CUSTO_CONTRATO)"),
        QStringLiteral("UPDATE ORLEX_AGR.PROPRIEDADE_RURAL_ARRENDAT SET VALIDADE_CONTRATO ="
                       " :VALIDADE_CONTRATO, DATA_VENCIMENTO = :DATA_VENCIMENTO, NUMERO_REGISTRO ="
                       " :NUMERO_REGISTRO, NOME_PROPRIETARIO_ARRENDATARIO ="
                       " :NOME_PROPRIETARIO_ARRENDATARIO, VALOR_CUSTO_CONTRATO ="
                       " :VALOR_CUSTO_CONTRATO WHERE ID_PROPRIEDADE_RURAL_ARRENDAT ="
                       " :OLD_ID_PROPRIEDADE_RURAL_ARRENDAT"),
        QStringLiteral(
            "DELETE FROM ORLEX_AGR.PROPRIEDADE_RURAL_ARRENDAT"
            " WHERE ID_PROPRIEDADE_RURAL_ARRENDAT = :OLD_ID_PROPRIEDADE_RURAL_ARRENDAT"));
    DS_Arrendatario = NovaFonte(this, "DS_Arrendatario", Q_Arrendatario);

    Q_Matricula =
        NovaQuery(this, "Q_Matricula",
                  QStringLiteral("SELECT M.ID_PROPRIEDADE_RURAL_MATRICULA, M.ID_PROPRIEDADE_RURAL,"
                                 " M.NUMERO_MATRICULA, M.AREA_PLANTADA, M.AREA_TOTAL"
                                 "  FROM ORLEX_AGR.PROPRIEDADE_RURAL_MATRICULA M") +
                      porPropriedade.arg(QStringLiteral("M")) +
                      QStringLiteral(" ORDER BY M.NUMERO_MATRICULA"));
    // As with the other lists, the property's key is written by the INSERT only, so a registration
    // cannot be moved to another property by editing it.
    UPD_Matricula = NovaAtualizacao(
        this, "UPD_Matricula", Q_Matricula,
        QStringLiteral("INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL_MATRICULA"
                       " (ID_PROPRIEDADE_RURAL_MATRICULA, ID_PROPRIEDADE_RURAL, NUMERO_MATRICULA,"
                       " AREA_PLANTADA, AREA_TOTAL) VALUES (:ID_PROPRIEDADE_RURAL_MATRICULA,"
                       " :ID_PROPRIEDADE_RURAL, :NUMERO_MATRICULA, :AREA_PLANTADA, :AREA_TOTAL)"),
        QStringLiteral("UPDATE ORLEX_AGR.PROPRIEDADE_RURAL_MATRICULA SET NUMERO_MATRICULA ="
                       " :NUMERO_MATRICULA, AREA_PLANTADA = :AREA_PLANTADA, AREA_TOTAL ="
                       " :AREA_TOTAL WHERE ID_PROPRIEDADE_RURAL_MATRICULA ="
                       " :OLD_ID_PROPRIEDADE_RURAL_MATRICULA"),
        QStringLiteral(
            "DELETE FROM ORLEX_AGR.PROPRIEDADE_RURAL_MATRICULA"
            " WHERE ID_PROPRIEDADE_RURAL_MATRICULA = :OLD_ID_PROPRIEDADE_RURAL_MATRICULA"));
    DS_Matricula = NovaFonte(this, "DS_Matricula", Q_Matricula);

    // The type is fixed here because the value set by AbreLista may be null, and a null value says
    // nothing about its type.
    for (TQuery *q : {Q_CulturaSafra, Q_Talhao, Q_Socios, Q_Arrendatario, Q_Matricula})
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->SetDataType(ftFloat);

    // New child rows: the key from the list's sequence and the property.
    auto novo = [this](TQuery *q, const char *chave, const char *sequencia) {
        // The handler keeps the two const char pointers themselves, not copies of the text. That
        // holds because the calls below pass string literals, which live as long as the program; a
        // pointer into a temporary string would be dangling by the time a row is inserted.
        q->AfterInsert = [this, chave, sequencia](TDataSet *d) {
            // The key is taken when the row is begun, not when it is posted, so a cancelled row
            // leaves a gap in the numbers.
            d->FieldByName(QLatin1String(chave))
                ->SetValue(PegaSequencial(QLatin1String(sequencia)));
            // Read at the moment of the insert, so the same handler serves whichever property the
            // window is showing.
            d->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->SetValue(IdPropriedade());
            // A new crop starts as "Safra", which BeforePost turns into 1 unless the user picks
            // the other season.
            if (d == Q_CulturaSafra)
                d->FieldByName(QStringLiteral("Safra / Safrinha"))
                    ->SetAsString(QStringLiteral("Safra"));
            // Only a null cost becomes 0; a value already in the field is kept.
            if (d == Q_Arrendatario &&
                d->FieldByName(QStringLiteral("VALOR_CUSTO_CONTRATO"))->IsNull())
                d->FieldByName(QStringLiteral("VALOR_CUSTO_CONTRATO"))->SetAsFloat(0);
        };
    };
    // In each of these calls the field must be the key that the list's own INSERT binds, and the
    // sequence the one of that table. With another field the row would reach the database without
    // its key.
    novo(Q_CulturaSafra, "ID_PROPRIEDADE_RURAL_CULTURA", "ORLEX_AGR.SQ_PROPRIEDADE_RURAL_CULTURA");
    novo(Q_Talhao, "ID_TALHAO", "ORLEX_AGR.SQ_TALHAO");
    novo(Q_Socios, "ID_SOCIO", "ORLEX_AGR.SQ_SOCIO");
    novo(Q_Arrendatario, "ID_PROPRIEDADE_RURAL_ARRENDAT",
         "ORLEX_AGR.SQ_PROPRIEDADE_RURAL_ARRENDAT");
    novo(Q_Matricula, "ID_PROPRIEDADE_RURAL_MATRICULA", "ORLEX_AGR.SQ_PROPRIEDADE_RURAL_MATRICULA");
    // The looked-up columns are shown, never required of a row.
    Q_CulturaSafra->AfterOpen = [](TDataSet *d) {
        // ID_CULTURA and ID_VARIEDADE are on this list because a new row does not fill them: the
        // user gives codes, and the ids are found only inside the INSERT. Were they required,
        // posting a new crop would be refused. It is done after each open, as AbreLista closes and
        // reopens the list.
        for (const char *c : {"Descrição Cultura", "Descrição Variedade", "Desc Unidade Plantio",
                              "Desc Unidade Produtividade", "ID_CULTURA", "ID_VARIEDADE"})
            d->FieldByName(QString::fromUtf8(c))->SetRequired(false);
    };
    Q_Talhao->AfterOpen = [](TDataSet *d) {
        // These names come from the joined tables and are not part of the INSERT or UPDATE, so a
        // plot may be posted while they are blank.
        for (const char *c :
             {"Desc Unidade Área", "Descrição Cultura Anterior", "Descrição Variedade Anterior",
              "Descrição Cultura Atual", "Descrição Variedade Atual"})
            d->FieldByName(QString::fromUtf8(c))->SetRequired(false);
    };
    Q_Socios->AfterOpen = [](TDataSet *d) {
        // Two decimals and at least one digit before them: 12.5 is shown as 12.50 and 0 as 0.00.
        d->FieldByName(QStringLiteral("Percentual do Capital"))
            ->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
    Q_Matricula->AfterOpen = [](TDataSet *d) {
        // Areas are shown as whole numbers with a thousands separator, 1500.4 as 1,500 for
        // instance. Only the display is rounded; the field keeps its decimals.
        for (const char *c : {"AREA_PLANTADA", "AREA_TOTAL"})
            d->FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral(",0"));
    };
    Q_Arrendatario->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("VALOR_CUSTO_CONTRATO"))
            ->SetDisplayFormat(QStringLiteral(",0.00"));
    };
}

// Binds this window to the property source of the customer register and creates the five windows
// that edit the child rows. It relies on the lists made by the constructor, and FormDestroy undoes
// its work.
void TF_PropriedadeRuralDetalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    // Set after the base's own creation step, so that this is the value that remains when the
    // window saves.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    // The register is the window's owner. With an owner of another class the cast gives null and
    // the controls are not bound here.
    if (auto *registro = dynamic_cast<TF_Entidade2_Cliente *>(Owner()))
        LigaControles(this, registro->DS_Propriedade);
    // The child windows, owned by the application, each editing its list of this window.
    auto filho = [this](auto *&referencia, auto *janela, TDataSource *fonte) {
        // Takes the global pointer by reference and sets it, then binds the new window's controls
        // to the list's source. The child gets the same FimEscrita as this window because its rows
        // are written within the same open transaction; a child ending that transaction would end
        // the entity detail's work as well.
        referencia = janela;
        LigaControles(janela, fonte);
        janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    };
    // The application owns the child windows, so they are not freed along with this one and must
    // be deleted in FormDestroy. A sixth child window needs a line in both methods.
    filho(F_PropriedadeRuralCulturaDetalhe, TF_PropriedadeRuralCulturaDetalhe::Create(Application),
          Ds_CulturaSafra);
    filho(F_PropriedadeRuralTalhaoDetalhe, TF_PropriedadeRuralTalhaoDetalhe::Create(Application),
          DS_Talhao);
    filho(F_PropriedadeRuralSocioDetalhe, TF_PropriedadeRuralSocioDetalhe::Create(Application),
          DS_Socios);
    filho(F_PropriedadeRuralDetalheArrendatario,
          TF_PropriedadeRuralDetalheArrendatario::Create(Application), DS_Arrendatario);
    filho(F_PropriedadeRuralDetalheMatricula,
          TF_PropriedadeRuralDetalheMatricula::Create(Application), DS_Matricula);
    // The crop page's pop-up is the base's second one.
    Adiciona1->OnClick = [this](TObject *s) { BtAdicionaSafraClick(s); };
    // The menu items go through the button handlers, so they share their checks: with an empty
    // list, modify and delete do nothing from the menu either.
    Modifica1->OnClick = [this](TObject *s) { BtModificaSafraClick(s); };
    Exclui1->OnClick = [this](TObject *s) { BtExcluiSafraClick(s); };
}

// Deletes the child windows here, while the lists still exist: they belong to the application and
// would otherwise outlive this window with controls bound to its sources. Each global is set to
// null, so that no later use finds a freed window.
void TF_PropriedadeRuralDetalhe::FormDestroy(TObject *)
{
    delete F_PropriedadeRuralCulturaDetalhe;
    F_PropriedadeRuralCulturaDetalhe = nullptr;
    delete F_PropriedadeRuralTalhaoDetalhe;
    F_PropriedadeRuralTalhaoDetalhe = nullptr;
    delete F_PropriedadeRuralSocioDetalhe;
    F_PropriedadeRuralSocioDetalhe = nullptr;
    delete F_PropriedadeRuralDetalheArrendatario;
    F_PropriedadeRuralDetalheArrendatario = nullptr;
    delete F_PropriedadeRuralDetalheMatricula;
    F_PropriedadeRuralDetalheMatricula = nullptr;
    // Cleared only when it points to this window, so the pointer to another instance is not lost.
    if (F_PropriedadeRuralDetalhe == this)
        F_PropriedadeRuralDetalhe = nullptr;
}

// True while the row is being edited or inserted, and false without a MainTable. Inserindo is the
// narrower test: it holds only for a property that has not been saved yet.
bool TF_PropriedadeRuralDetalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

bool TF_PropriedadeRuralDetalhe::Inserindo() const
{
    return MainTable && MainTable->State() == dsInsert;
}

// Gives a null value when there is no MainTable. A list opened with a null key comes out empty,
// because a comparison with null matches no row.
QVariant TF_PropriedadeRuralDetalhe::IdPropriedade() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value()
                     : QVariant();
}

// The list is closed first because the new key takes effect only when the query is run again.
// Without this a list would go on showing the rows of the property opened before.
void TF_PropriedadeRuralDetalhe::AbreLista(TQuery *q)
{
    q->Close();
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->SetValue(IdPropriedade());
    q->Open();
}

// ---- Show ------------------------------------------------------------------------------

void TF_PropriedadeRuralDetalhe::FormShow(TObject *Sender)
{
    // Set ahead of the base's show, so that it is already in place when that runs.
    FirstTabField = dbeNome;
    TF_DetailGrid5::FormShow(Sender);
    PageControl1->SetActivePage(tsGeral);
    if (!MainTable)
        return;
    // The lists are reopened at every show, since the window may now stand on another property.
    // For a new property they start empty and fill as child rows are added.
    for (TQuery *q : {Q_CulturaSafra, Q_Talhao, Q_Socios, Q_Arrendatario})
        AbreLista(q);
    // At show the stored field decides, "A" showing the lease page; an empty type hides it. Later
    // changes are followed by AdrockDBRadioGroup1Click, which goes by the chosen option, so the
    // two tests must agree.
    tsArrendatario->SetTabVisible(
        MainTable->FieldByName(QStringLiteral("Tipo Posse"))->AsString() == u"A");
    AbreLista(Q_Matricula);
    // An existing property keeps its possession type.
    AdrockDBRadioGroup1->SetEnabled(Inserindo());
    // The collection post is shown only when the company's line of business is "AGRI". For other
    // companies its four controls are hidden but the field is not cleared, so a stored post stays
    // on the property.
    const bool agricola = PegaRamoAtividade(PegaEmpresa().toDouble()) == u"AGRI";
    for (TControl *c : std::initializer_list<TControl *>{lblPostoColeta, dbePostoColeta,
                                                         sbPostoColeta, dbeNomePosto})
        c->SetVisible(agricola);
}

void TF_PropriedadeRuralDetalhe::AdrockDBRadioGroup1Click(TObject *)
{
    // The index counts from 0, so 1 is the second option; with nothing chosen it is -1 and the
    // page is hidden. Only the page is hidden: lease rows already entered are not deleted.
    tsArrendatario->SetTabVisible(AdrockDBRadioGroup1->ItemIndex() == 1);
}

// ---- Lookups ---------------------------------------------------------------------------

void TF_PropriedadeRuralDetalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Pairs each code edit with its search button. A new code edit needs its pair here besides its
    // own click and exit handlers, otherwise F3 does nothing in it.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {
        {dbeUF, sbUF},
        {dbeUFCartorio, sbUFCartorio},
        {dbeUnidadeArea, sbUnidadeArea},
        {dbeUnidadeProdutividade, sbUnidadeProdutividade},
        {dbePostoColeta, sbPostoColeta},
        {dbeCEP, sbCEP}};
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit)
            botao->Click();
}

void TF_PropriedadeRuralDetalhe::sbUFClick(TObject *)
{
    // The focus moves to the code edit before the search opens, so the control being left runs its
    // own exit first and the user returns to the code just chosen. The other search buttons do the
    // same.
    dbeUF->SetFocus();
    // Here the code is the first column, hence the 1, and true asks for the word search, unlike
    // the unit searches. The empty order leaves the sorting unset.
    PesquisaCodigo(
        MainTable, "UF",
        QString::fromUtf8("Select uf \"Código\", Nome \"Descrição\" from Orlex_Mat.Estado"), 1, 2,
        1, true, QString(), [this] { dbeUFExit(dbeUF); });
}

void TF_PropriedadeRuralDetalhe::sbUFCartorioClick(TObject *)
{
    dbeUFCartorio->SetFocus();
    PesquisaCodigo(
        MainTable, "UF Cartório",
        QString::fromUtf8("Select uf \"Código\", Nome \"Descrição\" from Orlex_Mat.Estado"), 1, 2,
        1, true, QString(), [this] { dbeUFCartorioExit(dbeUFCartorio); });
}

void TF_PropriedadeRuralDetalhe::sbUnidadeAreaClick(TObject *)
{
    dbeUnidadeArea->SetFocus();
    // The unit statement lists the description first, so the code is column 2; the order is given
    // by the title of that code column.
    PesquisaCodigo(MainTable, "Unidade Área", PesquisaUnidade(), 2, 1, 1, false,
                   QStringLiteral("Unidade Medida"),
                   [this] { dbeUnidadeAreaExit(dbeUnidadeArea); });
}

void TF_PropriedadeRuralDetalhe::sbUnidadeProdutividadeClick(TObject *)
{
    dbeUnidadeProdutividade->SetFocus();
    PesquisaCodigo(MainTable, "Unidade Produtividade", PesquisaUnidade(), 2, 1, 1, false,
                   QStringLiteral("Unidade Medida"),
                   [this] { dbeUnidadeProdutividadeExit(dbeUnidadeProdutividade); });
}

void TF_PropriedadeRuralDetalhe::sbPostoColetaClick(TObject *)
{
    dbePostoColeta->SetFocus();
    PesquisaCodigo(MainTable, "Código Posto Coleta",
                   QString::fromUtf8("Select Codigo_Posto_Coleta \"Código Posto Coleta\","
                                     " Nome_Posto \"Descrição\" from Orlex_Agr.Posto_Coleta"),
                   1, 2, 1, true, QString(), [this] { dbePostoColetaExit(dbePostoColeta); });
}

void TF_PropriedadeRuralDetalhe::sbCEPClick(TObject *)
{
    dbeCEP->SetFocus();
    // The search joins postal code and city strictly, so a postal code without a registered city
    // is not offered. Typed by hand it is still accepted, because dbeCEPExit uses a left join.
    PesquisaCodigo(MainTable, "CEP",
                   QStringLiteral("SELECT CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\","
                                  " C.DESCRICAO \"Cidade\", C.UF \"Estado\" FROM ORLEX_FIN.CEP,"
                                  " ORLEX_FIN.CIDADE C where cep.codigo_cidade = c.id_cidade "),
                   1, 1, 1, true, QString(), [this] { dbeCEPExit(dbeCEP); });
    // The state's name follows whether or not a postal code was chosen.
    dbeUFExit(dbeUF);
}

void TF_PropriedadeRuralDetalhe::dbeUFExit(TObject *)
{
    // The state's code is itself the key of the table. sbCEPClick and dbeCEPExit call this handler
    // too; when the row is only browsed the call does nothing.
    DescricaoDoCodigo(MainTable, "UF", "Desc Estado", QStringLiteral("ORLEX_MAT.ESTADO"),
                      QStringLiteral("NOME"), QStringLiteral("UF"));
}

void TF_PropriedadeRuralDetalhe::dbeUFCartorioExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "UF Cartório", "Desc Estado Cartório",
                      QStringLiteral("ORLEX_MAT.ESTADO"), QStringLiteral("NOME"),
                      QStringLiteral("UF"));
}

void TF_PropriedadeRuralDetalhe::dbeUnidadeAreaExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Unidade Área", "Desc Unidade Area",
                      QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
}

void TF_PropriedadeRuralDetalhe::dbeUnidadeProdutividadeExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Unidade Produtividade", "Desc Unidade Produtividade",
                      QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
}

void TF_PropriedadeRuralDetalhe::dbePostoColetaExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Código Posto Coleta", "Nome Posto",
                      QStringLiteral("ORLEX_AGR.POSTO_COLETA"), QStringLiteral("NOME_POSTO"),
                      QStringLiteral("CODIGO_POSTO_COLETA"));
}

// The postal code's street (only into an empty address), city and state; a code missing from
// the table is refused.
void TF_PropriedadeRuralDetalhe::dbeCEPExit(TObject *)
{
    // Passing through the edit of a row that is only browsed neither checks the code nor starts an
    // edit.
    if (!Editando())
        return;
    // A lone "-" counts as empty, so a code with nothing but its separator is not refused as
    // missing.
    const QString cep = MainTable->FieldByName(QStringLiteral("CEP"))->AsString().trimmed();
    if (cep.isEmpty() || cep == u"-")
        return;
    // The fields are read by position below: 1 is the street, 2 the city, 3 the state. With the
    // left join, a postal code without a registered city is still found, and its city and state
    // come back null. The unique_ptr also frees the query when Abort leaves the method.
    const std::unique_ptr<TQuery> q = AbreConsulta(
        QStringLiteral("Select cep.cep, cep.logradouro, c.descricao, c.uf from orlex_fin.cep"
                       " left join orlex_fin.cidade c on c.id_cidade = cep.codigo_cidade"
                       " where cep.cep = :cep"),
        {{QStringLiteral("cep"), cep}});
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Cep inexistente no cadastro!"), mtError, {mbOK}, 0);
        // The focus is moved only if the edit can take it, as setting it on a hidden or disabled
        // control would raise an error of its own.
        if (dbeInscricaoEstadual->CanFocus())
            dbeInscricaoEstadual->SetFocus();
        // Abort raises a silent exception: address, city and state stay as they were, and the
        // caller's remaining steps are skipped without a second message.
        Abort();
    }
    TField *endereco = MainTable->FieldByName(QString::fromUtf8("Endereço"));
    if (endereco->AsString().trimmed().isEmpty())
        endereco->SetValue(q->Fields(1)->Value());
    // Unlike the street, city and state are replaced each time, even when already filled, so they
    // agree with the postal code.
    MainTable->FieldByName(QStringLiteral("Cidade"))->SetValue(q->Fields(2)->Value());
    MainTable->FieldByName(QStringLiteral("UF"))->SetValue(q->Fields(3)->Value());
    // UF was set by program, so its description is fetched here: with "SP" from the city, "Desc
    // Estado" receives the name stored for SP.
    dbeUFExit(dbeUF);
}

// ---- Child pages -----------------------------------------------------------------------

void TF_PropriedadeRuralDetalhe::GravaPropriedade()
{
    // Saves the property so that child rows can refer to it. The exit work comes first, so that
    // what it fills in is part of the row being written.
    ExecutaOnExit();
    // An exception here leaves the method before Edit and also stops the calling button, so no
    // child window opens for a property that was not saved.
    Grava();
    // Back to edit, so that the user can go on with the property. From here Inserindo is false,
    // and the next child row is added without saving the property again.
    MainTable->Edit();
}

void TF_PropriedadeRuralDetalhe::BtAdicionaSafraClick(TObject *)
{
    // A crop row carries the property's key, so a new property is written first. For one that
    // already exists, pending changes stay in the window and are not saved by this button.
    if (Inserindo())
        GravaPropriedade();
    F_PropriedadeRuralCulturaDetalhe->NovoRegistro(Q_CulturaSafra);
}

void TF_PropriedadeRuralDetalhe::BtModificaSafraClick(TObject *)
{
    // With no current row there is nothing to open. The property is not saved here, since adding
    // the first row has already done it.
    if (!Q_CulturaSafra->IsEmpty())
        F_PropriedadeRuralCulturaDetalhe->AlteraRegistro(Q_CulturaSafra);
}

void TF_PropriedadeRuralDetalhe::BtExcluiSafraClick(TObject *)
{
    // The deletion goes through the child window rather than the query, so it is written like that
    // window's other changes, within the detail's open transaction.
    if (!Q_CulturaSafra->IsEmpty())
        F_PropriedadeRuralCulturaDetalhe->ExcluiRegistro(Q_CulturaSafra, true, mrNone);
}

void TF_PropriedadeRuralDetalhe::GridSafraDblClick(TObject *Sender)
{
    // Goes through the button's handler, so a double click on an empty grid does nothing.
    BtModificaSafraClick(Sender);
}

void TF_PropriedadeRuralDetalhe::BtAdicionaTalhaoClick(TObject *)
{
    // Same rule as for the crops: only a property still being inserted is saved first.
    if (Inserindo())
        GravaPropriedade();
    F_PropriedadeRuralTalhaoDetalhe->NovoRegistro(Q_Talhao);
}

void TF_PropriedadeRuralDetalhe::BtModificaTalhaoClick(TObject *)
{
    if (!Q_Talhao->IsEmpty())
        F_PropriedadeRuralTalhaoDetalhe->AlteraRegistro(Q_Talhao);
}

void TF_PropriedadeRuralDetalhe::BtExcluiTalhaoClick(TObject *)
{
    if (!Q_Talhao->IsEmpty())
        F_PropriedadeRuralTalhaoDetalhe->ExcluiRegistro(Q_Talhao, true, mrNone);
}

void TF_PropriedadeRuralDetalhe::GridTalhaoDblClick(TObject *Sender)
{
    BtModificaTalhaoClick(Sender);
}

void TF_PropriedadeRuralDetalhe::btadionasocioClick(TObject *)
{
    if (Inserindo())
        GravaPropriedade();
    F_PropriedadeRuralSocioDetalhe->NovoRegistro(Q_Socios);
}

void TF_PropriedadeRuralDetalhe::btmodificasocioClick(TObject *)
{
    if (!Q_Socios->IsEmpty())
        F_PropriedadeRuralSocioDetalhe->AlteraRegistro(Q_Socios);
}

void TF_PropriedadeRuralDetalhe::btexcluisocioClick(TObject *)
{
    if (!Q_Socios->IsEmpty())
        F_PropriedadeRuralSocioDetalhe->ExcluiRegistro(Q_Socios, true, mrNone);
}

void TF_PropriedadeRuralDetalhe::GridSociosDblClick(TObject *Sender)
{
    btmodificasocioClick(Sender);
}

void TF_PropriedadeRuralDetalhe::b_AdicionaArrendClick(TObject *)
{
    if (Inserindo())
        GravaPropriedade();
    F_PropriedadeRuralDetalheArrendatario->NovoRegistro(Q_Arrendatario);
}

void TF_PropriedadeRuralDetalhe::b_modificaArrendClick(TObject *)
{
    // Checked before the save, so that pressing the button on an empty lease list does not write a
    // new property as a side effect.
    if (Q_Arrendatario->IsEmpty())
        return;
    if (Inserindo())
        GravaPropriedade();
    F_PropriedadeRuralDetalheArrendatario->AlteraRegistro(Q_Arrendatario);
}

void TF_PropriedadeRuralDetalhe::b_ExcluiArrendClick(TObject *)
{
    if (!Q_Arrendatario->IsEmpty())
        F_PropriedadeRuralDetalheArrendatario->ExcluiRegistro(Q_Arrendatario, true, mrNone);
}

void TF_PropriedadeRuralDetalhe::b_AdicionaMatriculaClick(TObject *)
{
    // Editando also holds for an existing property in edit, so here its pending changes are
    // written too, not only a new row. GravaPropriedade leaves the property in edit, so the next
    // click saves it again.
    if (Editando())
        GravaPropriedade();
    F_PropriedadeRuralDetalheMatricula->NovoRegistro(Q_Matricula);
}

void TF_PropriedadeRuralDetalhe::b_ModificaMatriculaClick(TObject *)
{
    // As with the leases, an empty list ends the method before the property is saved.
    if (Q_Matricula->IsEmpty())
        return;
    if (Editando())
        GravaPropriedade();
    F_PropriedadeRuralDetalheMatricula->AlteraRegistro(Q_Matricula);
}

void TF_PropriedadeRuralDetalhe::b_ExcluiMatriculaClick(TObject *)
{
    // Deleting does not save the property first; its pending changes stay in the window.
    if (!Q_Matricula->IsEmpty())
        F_PropriedadeRuralDetalheMatricula->ExcluiRegistro(Q_Matricula, true, mrNone);
}
