// The livestock farmer's and adviser's registers, opened from the entity detail's role button on
// a copy of the demo database: the demo's farmer and adviser shown, new ones saved with their
// role links inside the detail's open transaction, the farmer's refusals with their messages, a
// late failure that leaves nothing written, the signature cards and processes, and the detail's
// post check that hands a changed document to the farmer's register.
#include "partners/U_Entidade2_AssessorPecuario.h"
#include "partners/U_Entidade2_Pecuarista.h"
#include "partners/U_EntidadePecuaristaDocumentos.h"
#include "tests/partners/ClienteFixture.h"
#include "tests/support/TestPaths.h"

#include "frame/U_Funcoes.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"

#include "NodePeer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using orlex::test::Click;

namespace {

class Pecuaria : public ClienteFixture {
protected:
    static inline const QString Pecuarista = QStringLiteral("João Batista Ferreira");

    void TearDown() override
    {
        TF_Entidade2_Pecuarista::EscolheArquivo = nullptr;
        orlex::frame::SetManipuladorArquivo(nullptr);
        ClienteFixture::TearDown();
    }
    // The entity detail on the partner with the role chosen, and "&Detalhe" pressed; the
    // register does what `acao` says while it is shown.
    void AbrePapel(const QString &nome, TRadioButton *TF_Entidade2_Detalhe::*papel,
                   std::function<void(TForm *)> acao)
    {
        D->PreparaDetalhe(Id(nome), false);
        (D.get()->*papel)->SetChecked(true);
        Script.OnModal(std::move(acao));
        D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    }
    int Vinculos(const QString &nome, int codigo)
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                                    " JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE ="
                                    " R.ID_TIPO_ENTIDADE WHERE T.CODIGO_TIPO_ENTIDADE = :C AND"
                                    " R.ID_ENTIDADE = :E"),
                     {{QStringLiteral("C"), codigo}, {QStringLiteral("E"), Id(nome)}});
    }
    QString Pecuario(const QString &nome, const char *colunas)
    {
        return Valor(QStringLiteral("SELECT %1 FROM ORLEX_PEC.PECUARISTA WHERE ID_ENTIDADE = :E")
                         .arg(QLatin1String(colunas)),
                     {{QStringLiteral("E"), Id(nome)}})
            .toString();
    }
    static void Digita(TForm *janela, TWinControl *edit, const QString &texto)
    {
        ClienteFixture::Digita(janela, edit, texto);
    }
};

// The demo's farmer: his data, the Funrural group locked by the recorded rate, the lot range
// shown only when the configuration reserves lots, his cards, documents and process; leaving
// with "Não" writes nothing. A picture of each page.
TEST_F(Pecuaria, TheDemoFarmerOpensFromTheRoleButton)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET LOTES_ABATE_MANUAL_RESERVADOS = 1"));
    const QString antes = Pecuario(Pecuarista, "ALIQUOTA_FUNRURAL || '|' || NR_LOTE_FINAL");
    AbrePapel(Pecuarista, &TF_Entidade2_Detalhe::rbPecuarista, [this](TForm *f) {
        auto *p = dynamic_cast<TF_Entidade2_Pecuarista *>(f);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Caption(), QStringLiteral("Entidade Pecuarista"));
        EXPECT_FALSE(p->B_Novo->Visible());
        EXPECT_FALSE(p->B_Grava->Enabled()); // until the data changes
        EXPECT_EQ(p->Q_Pecuarista->State(), dsEdit);
        EXPECT_EQ(p->lblCPF_CNPJ->Caption(), QStringLiteral("CPF"));
        EXPECT_EQ(p->cxDBRGpTipoPessoa->ItemIndex(), 2);
        EXPECT_EQ(p->dbeAliquota->Text(), QStringLiteral("1,50"));
        // A recorded rate locks the group, "Destaca Funrural" included.
        EXPECT_FALSE(p->DBCheckBox1->Enabled());
        EXPECT_FALSE(p->cxDBRGpFunrural->Enabled());
        EXPECT_TRUE(p->pnlLotes->Visible());
        EXPECT_EQ(p->ClientHeight(), 502);
        EXPECT_EQ(p->Q_CartaoAssinatura->RecordCount(), 2);
        EXPECT_EQ(p->Q_Documentos->RecordCount(), 2);
        EXPECT_EQ(p->Q_Processos->RecordCount(), 1);
        EXPECT_EQ(p->Q_Processos->FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(),
                  QStringLiteral("JUDICIAL"));
        for (TTabSheet *aba :
             {p->tsDados, p->tsCartaoAssinatura, p->tsDocumentos, p->tsProcessos}) {
            ClicaAba(aba);
            EXPECT_FALSE(orlex::test::SavePicture(p, QStringLiteral("TF_Entidade2_Pecuarista_") +
                                                         aba->Name())
                             .isEmpty());
        }
        Script.Answer(IDNO); // "Deseja gravar os dados?"
        Click(p->B_Sair);
    });
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja gravar os dados?"));
    EXPECT_EQ(F_Entidade2_Pecuarista, nullptr);
    EXPECT_EQ(Pecuario(Pecuarista, "ALIQUOTA_FUNRURAL || '|' || NR_LOTE_FINAL"), antes);
    EXPECT_TRUE(D->cbPecuarista->Checked());
}

// A new farmer of a legal person: its defaults, the Funrural rules, the lot range refused until
// both lots are above zero and the final one not below the initial one (equal accepted), then
// saved with its link inside the detail's transaction; the detail's post check later hands the
// entity's new document to it.
TEST_F(Pecuaria, ANewFarmerIsCheckedSavedAndFoundByThePostCheck)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET LOTES_ABATE_MANUAL_RESERVADOS = 1"));
    ASSERT_EQ(Vinculos(Cerealista, 5), 0);
    AbrePapel(Cerealista, &TF_Entidade2_Detalhe::rbPecuarista, [this](TForm *f) {
        auto *p = static_cast<TF_Entidade2_Pecuarista *>(f);
        TQuery *q = p->Q_Pecuarista;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString(), QStringLiteral("J"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"))->AsString(),
                  QStringLiteral("R"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("PREVIDENCIA_CONTRIBUICAO"))->AsString(),
                  QStringLiteral("1"));
        EXPECT_EQ(p->lblCPF_CNPJ->Caption(), QStringLiteral("CNPJ"));
        // Funrural: ticked, the payroll incidence keeps a rate; unticked clears it.
        EXPECT_TRUE(p->DBCheckBox1->Enabled());
        EXPECT_FALSE(p->dbeAliquota->Enabled());
        Click(p->DBCheckBox1);
        EXPECT_TRUE(p->cxDBRGpFunrural->Enabled());
        q->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"))->SetAsString(QStringLiteral("F"));
        p->cxDBRGpFunruralClick(p->cxDBRGpFunrural);
        EXPECT_TRUE(p->dbeAliquota->Enabled());
        Digita(p, p->dbeAliquota, QStringLiteral("2,5"));
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->AsFloat(), 2.5);
        Click(p->DBCheckBox1);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->AsFloat(), 0);
        EXPECT_EQ(q->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"))->AsString(),
                  QStringLiteral("R"));
        EXPECT_FALSE(p->dbeAliquota->Enabled());

        const struct {
            const char *Inicial, *Final, *Mensagem;
        } lotes[] = {
            {"", "", "Atenção! O campo Lote Inicial deve conter valor maior que Zero. "},
            {"5", "0", "Atenção! O campo Lote Final deve conter valor maior que Zero. "},
            {"5", "3", "Atenção! O campo Lote Final não pode ser menor que o Lote Inicial. "},
        };
        for (const auto &l : lotes) {
            Digita(p, p->dbeLoteInicial, QString::fromUtf8(l.Inicial));
            Digita(p, p->dbeLoteFinal, QString::fromUtf8(l.Final));
            Script.Answer(mrOk);
            Click(p->B_Grava);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(l.Mensagem)) << l.Final;
            EXPECT_EQ(p->ModalResult(), mrNone);
            EXPECT_EQ(q->State(), dsInsert);
        }
        EXPECT_EQ(Pecuario(Cerealista, "COUNT(*)"), QStringLiteral("0"));
        Digita(p, p->dbeLoteFinal, QStringLiteral("5"));
        Click(p->B_Grava);
        EXPECT_EQ(p->ModalResult(), mrOk);
    });
    EXPECT_EQ(Pecuario(Cerealista,
                       "TIPO_PESSOA || '|' || NR_LOTE_INICIAL || '|' || NR_LOTE_FINAL"
                       " || '|' || ALIQUOTA_FUNRURAL || '|' || PREVIDENCIA_CONTRIBUICAO"),
              QStringLiteral("J|5|5|0|1"));
    EXPECT_EQ(Vinculos(Cerealista, 5), 1);
    EXPECT_TRUE(D->cbPecuarista->Checked());

    // The post check: the entity's document changes, the farmer's register takes it.
    const QString antigo = Pecuario(Cerealista, "CPF_CNPJ");
    ASSERT_FALSE(antigo.isEmpty());
    D->qryEntidade->Edit();
    D->qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))
        ->SetAsString(QStringLiteral("11.222.333/0001-81"));
    D->qryEntidade->Post(); // the checks of the post run
    EXPECT_EQ(Pecuario(Cerealista, "CPF_CNPJ"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(F_Entidade2_Pecuarista, nullptr);
}

// A save that fails at its end (the role link refused) leaves neither the farmer row nor the
// link, keeps the detail's transaction open and the row in the window to correct; a CNPJ for
// the counter-invoice that fails its check is refused.
TEST_F(Pecuaria, AFailedSaveLeavesNothingWritten)
{
    D->PreparaDetalhe(Id(Cerealista), false);
    D->rbPecuarista->SetChecked(true);
    Application->CreateForm(F_Entidade2_Pecuarista);
    std::unique_ptr<TF_Entidade2_Pecuarista> p(F_Entidade2_Pecuarista);
    orlex::test::ShowActive(p.get());
    ASSERT_TRUE(Database->InTransaction());
    // The caller's own work, earlier in the transaction.
    Executa(
        QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET FANTASIA = 'MARCA' WHERE ID_ENTIDADE = :E"),
        {{QStringLiteral("E"), Id(Cerealista)}});
    Recusa("recusa_vinculo", "BEFORE INSERT ON \"ORLEX_VEN.RELACIONAMENTO_ENTIDADE\"");
    EXPECT_THROW(p->GravaDados(), EDatabaseError);
    Libera("recusa_vinculo");
    EXPECT_EQ(Pecuario(Cerealista, "COUNT(*)"), QStringLiteral("0"));
    EXPECT_EQ(Vinculos(Cerealista, 5), 0);
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT FANTASIA FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :E"),
              {{QStringLiteral("E"), Id(Cerealista)}})
            .toString(),
        QStringLiteral("MARCA")); // the caller's work kept
    EXPECT_TRUE(p->Q_Pecuarista->State() == dsEdit || p->Q_Pecuarista->State() == dsInsert);

    // The counter-invoice's CNPJ.
    p->Q_Pecuarista->FieldByName(QStringLiteral("POSSUI_CNPJ"))->SetAsInteger(1);
    p->Q_Pecuarista->FieldByName(QStringLiteral("CNPJ"))
        ->SetAsString(QStringLiteral("11.111.111/1111-11"));
    Script.Answer(mrOk);
    EXPECT_THROW(p->GravaDados(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8("CNPJ Inválido!"));
    EXPECT_EQ(Script.Last().Request.Caption, QString::fromUtf8("Atenção"));
    p->Q_Pecuarista->FieldByName(QStringLiteral("CNPJ"))
        ->SetAsString(QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(p->GravaDados());
    EXPECT_EQ(Vinculos(Cerealista, 5), 1);
    p.reset();
}

// A second signature card ends the validity of the one in force with the database's date; a
// card opens from the user's private folder; processes are linked once and removed.
TEST_F(Pecuaria, SignatureCardsAndProcesses)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("cartao_novo.txt"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ASSINATURA NOVA\n");
    }
    TF_Entidade2_Pecuarista::EscolheArquivo = [&](const QString &, const QString &) {
        return arquivo;
    };
    QStringList abertos;
    orlex::frame::SetManipuladorArquivo([&](const QString &acao, const QString &a) {
        abertos << acao + u':' + a;
        return true;
    });
    AbrePapel(Pecuarista, &TF_Entidade2_Detalhe::rbPecuarista, [&](TForm *f) {
        auto *p = static_cast<TF_Entidade2_Pecuarista *>(f);
        ClicaAba(p->tsCartaoAssinatura);
        Click(p->btnIncluirCartaoAssinatura);
        TQuery *c = p->Q_CartaoAssinatura;
        ASSERT_EQ(c->RecordCount(), 3);
        c->Last();
        EXPECT_EQ(c->FieldByName(QStringLiteral("CARTAO_ASSINATURA_NOME"))->AsString(),
                  QStringLiteral("cartao_novo.txt"));
        EXPECT_TRUE(c->FieldByName(QStringLiteral("DATA_VIGENCIA"))->IsNull());
        c->First();
        c->Next();
        EXPECT_FALSE(c->FieldByName(QStringLiteral("DATA_VIGENCIA"))->IsNull());
        c->Last();
        Click(p->btnArquivo);
        ASSERT_EQ(abertos.size(), 1);
        QFile lido(PegaDiretorioTemp() + QStringLiteral("cartao_novo.txt"));
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("ASSINATURA NOVA\n"));
        // A card whose bytes are not of the kind its name says is not opened.
        Executa(QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_ASSINATURA SET"
                               " CARTAO_ASSINATURA_NOME = 'cartao_novo.pdf'"
                               " WHERE CARTAO_ASSINATURA_NOME = 'cartao_novo.txt'"));
        Script.Answer(mrOk);
        Click(p->btnArquivo);
        EXPECT_EQ(abertos.size(), 1);
        EXPECT_EQ(Script.Last().Request.Text,
                  QString::fromUtf8("O arquivo do Cartão de Assinatura não é do tipo que o seu "
                                    "nome indica e não foi aberto."));

        // A process with the validity of the linked one is refused.
        ClicaAba(p->tsProcessos);
        Script.OnModal([](TForm *s) { s->SetModalResult(mrCancel); });
        Click(p->SpeedButton1);
        p->Q_Processos->Append();
        p->Q_Processos->FieldByName(QStringLiteral("ID_PECUARISTA"))
            ->SetValue(p->Q_Pecuarista->FieldByName(QStringLiteral("ID_PECUARISTA"))->Value());
        p->Q_Processos->FieldByName(QStringLiteral("ID_PECUARISTA_PROC_JUDICIAL"))
            ->SetAsInteger(900);
        p->Q_Processos->FieldByName(QStringLiteral("ID_REINF_PROCESSO"))->SetAsInteger(2);
        EXPECT_NO_THROW(p->Q_Processos->Post());
        p->Q_Processos->Cancel();
        p->Q_Processos->CancelUpdates();
        Script.Answer(mrYes);
        Click(p->SpeedButton2);
        EXPECT_EQ(p->Q_Processos->RecordCount(), 0);
        Script.Answer(IDNO);
        Click(p->B_Sair);
    });
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_ASSINATURA"
                             " WHERE DATA_VIGENCIA IS NULL AND ID_PECUARISTA = (SELECT"
                             " ID_PECUARISTA FROM ORLEX_PEC.PECUARISTA WHERE ID_ENTIDADE = :E)"),
              {{QStringLiteral("E"), Id(Pecuarista)}}),
        1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_PROCESSO_JUDICIAL")),
              0);
}

// The farmer's documents: an integrated one is not changed and is only marked removed; the
// required dates and result, and one certificate a day; a new one saved through its window
// with its PDF. A return file is fetched only from an https address.
TEST_F(Pecuaria, DocumentsKeepTheMonitoringServicesRules)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("certidao_nova.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    TF_EntidadePecuaristaDocumentos::EscolheArquivo = [&](const QString &, const QString &) {
        return pdf;
    };
    AbrePapel(Pecuarista, &TF_Entidade2_Detalhe::rbPecuarista, [&](TForm *f) {
        auto *p = static_cast<TF_Entidade2_Pecuarista *>(f);
        TQuery *d = p->Q_Documentos;
        ASSERT_EQ(d->RecordCount(), 2);
        d->First();
        ASSERT_NE(d->FieldByName(QStringLiteral("ID_INTEGRACAO"))->AsInteger(), 0);
        Script.Answer(mrOk);
        Click(p->btnAlterarDocumentos);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Já foi integrado a NicePlanet"));
        Script.Answer(mrYes); // "Deseja excluir registro?"
        Click(p->btnExcluirDocumento);
        EXPECT_EQ(d->RecordCount(), 1);

        auto novo = [&](int tipo) {
            d->Append();
            d->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("TESTE"));
            d->FieldByName(QStringLiteral("TIPO"))->SetAsInteger(tipo);
        };
        auto recusa = [&](const char *texto) {
            Script.Answer(mrOk);
            EXPECT_THROW(d->Post(), EAbort);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(texto));
        };
        novo(2);
        recusa("Informe a Data de Validade! ");
        d->Cancel();
        novo(1);
        recusa("Informe a Data de Emissão Certidão! ");
        d->FieldByName(QStringLiteral("DATA_EMISSAO_CERTIDAO"))
            ->SetAsDateTime(EncodeDate(2025, 9, 15));
        recusa("Informe o Resultado! ");
        d->FieldByName(QStringLiteral("RESULTADO"))->SetAsInteger(2);
        // The removed certificate of that day no longer counts.
        EXPECT_NO_THROW(d->Post());
        novo(1);
        d->FieldByName(QStringLiteral("DATA_EMISSAO_CERTIDAO"))
            ->SetAsDateTime(EncodeDate(2025, 9, 15));
        d->FieldByName(QStringLiteral("RESULTADO"))->SetAsInteger(1);
        recusa("Não é possível inserir este documento, pois já existe outro documento com a "
               "mesma data de emissão certidão! ");
        d->Cancel();

        // Through the window, with its file.
        Script.OnModal([](TForm *j) {
            auto *w = dynamic_cast<TF_EntidadePecuaristaDocumentos *>(j);
            ASSERT_NE(w, nullptr);
            Digita(w, w->dbeDescricao, QStringLiteral("CAR ATUALIZADO"));
            w->MainTable->FieldByName(QStringLiteral("TIPO"))->SetAsInteger(4);
            w->MainTable->FieldByName(QStringLiteral("DATA_VALIDADE"))
                ->SetAsDateTime(EncodeDate(2030, 6, 30));
            Click(w->btnArquivo);
            EXPECT_EQ(w->dbeArquivo->Text(), QStringLiteral("certidao_nova.pdf"));
            Click(w->B_Grava);
        });
        Click(p->btnInserirDocumento);
        EXPECT_EQ(d->RecordCount(), 3);

        // Only https.
        EXPECT_THROW(TF_Entidade2_Pecuarista::BaixaRetorno(
                         QStringLiteral("http://retorno.monitoramento.example/1.pdf"),
                         QStringLiteral("1.pdf")),
                     Exception);
        Script.Answer(IDNO);
        Click(p->B_Sair);
    });
    TF_EntidadePecuaristaDocumentos::EscolheArquivo = nullptr;
    const QHash<QString, QVariant> e{{QStringLiteral("E"), Id(Pecuarista)}};
    const QString doPecuarista =
        QStringLiteral(" AND ID_PECUARISTA = (SELECT ID_PECUARISTA FROM ORLEX_PEC.PECUARISTA WHERE"
                       " ID_ENTIDADE = :E)");
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_DOCUMENTOS"
                                   " WHERE EXCLUIDO = 1 AND ID_INTEGRACAO = 4471") +
                        doPecuarista,
                    e),
              1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.PECUARISTA_DOCUMENTOS"
                                   " WHERE NOME_ARQUIVO = 'certidao_nova.pdf' AND TIPO = 4"
                                   " AND ARQUIVO IS NOT NULL") +
                        doPecuarista,
                    e),
              1);
}

// A return file from a loopback https peer with its own authority: a PDF is written under its
// base name into the private folder (owner-only) and opened; an HTML page under a PDF name is
// written but not opened; a body past the cap, an unknown authority and a missing file fail.
TEST(PecuariaRetorno, ReturnFilesComeOnlyFromAVerifiedHttpsPeer)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString chave = pasta.filePath(QStringLiteral("key.pem"));
    const QString certificado = pasta.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << openssl.readAll().toStdString();
    TNodePeer peer;
    ASSERT_TRUE(
        peer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/retorno_peer.js")),
                   {chave, certificado}))
        << peer.Error().toStdString();
    QStringList abertos;
    orlex::frame::SetManipuladorArquivo([&](const QString &, const QString &a) {
        abertos << a;
        return true;
    });
    struct TRestaura {
        ~TRestaura()
        {
            orlex::frame::SetManipuladorArquivo(nullptr);
            TF_Entidade2_Pecuarista::AutoridadesRetorno.clear();
        }
    } restaura;

    // Without the peer's authority the file is refused.
    EXPECT_THROW(
        TF_Entidade2_Pecuarista::BaixaRetorno(peer.Url(QStringLiteral("/certidao.pdf"), true),
                                              QStringLiteral("certidao.pdf")),
        ENetError);
    TF_Entidade2_Pecuarista::AutoridadesRetorno = certificado;

    const QString arquivo = TF_Entidade2_Pecuarista::BaixaRetorno(
        peer.Url(QStringLiteral("/certidao.pdf"), true), QStringLiteral("../../sub/certidao.pdf"));
    EXPECT_EQ(arquivo, PegaDiretorioTemp() + QStringLiteral("certidao.pdf"));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("%PDF-1.4\n%%EOF\n"));
    EXPECT_EQ(lido.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    EXPECT_EQ(abertos, QStringList{arquivo});

    const QString pagina = TF_Entidade2_Pecuarista::BaixaRetorno(
        peer.Url(QStringLiteral("/pagina.pdf"), true), QStringLiteral("pagina.pdf"));
    EXPECT_TRUE(QFileInfo::exists(pagina));
    EXPECT_EQ(abertos.size(), 1); // not opened

    try {
        TF_Entidade2_Pecuarista::BaixaRetorno(peer.Url(QStringLiteral("/grande.pdf"), true),
                                              QStringLiteral("grande.pdf"));
        ADD_FAILURE() << "a body past the cap was accepted";
    } catch (const ENetError &e) {
        EXPECT_EQ(e.Failure(), TNetFailure::TooLarge);
    }
    try {
        TF_Entidade2_Pecuarista::BaixaRetorno(peer.Url(QStringLiteral("/falta.pdf"), true),
                                              QStringLiteral("falta.pdf"));
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(),
                  QString::fromUtf8("O arquivo de retorno não pôde ser obtido (HTTP 404)."));
    }
    EXPECT_EQ(abertos.size(), 1);
}

// The demo's adviser shows its kinds; a new adviser takes its codes (an unknown one leaves the
// description empty) and is saved with its link.
TEST_F(Pecuaria, AdvisersOpenFromTheRoleButton)
{
    AbrePapel(QStringLiteral("MARIANA SOUZA LIMA"), &TF_Entidade2_Detalhe::rbAssessorPecuario,
              [this](TForm *f) {
                  auto *a = dynamic_cast<TF_Entidade2_AssessorPecuario *>(f);
                  ASSERT_NE(a, nullptr);
                  EXPECT_EQ(a->Caption(), QString::fromUtf8("Entidade Assessor Pecuário"));
                  EXPECT_EQ(a->dbeDescricaoComissao->Text(),
                            QStringLiteral("PERCENTUAL SOBRE A COMPRA"));
                  EXPECT_EQ(a->dbeDescricaoFechamento->Text(), QStringLiteral("MENSAL"));
                  EXPECT_FALSE(a->B_Grava->Enabled());
                  EXPECT_FALSE(
                      orlex::test::SavePicture(a, QStringLiteral("TF_Entidade2_AssessorPecuario"))
                          .isEmpty());
                  Script.Answer(IDNO); // "Deseja gravar os dados?"
                  Click(a->B_Sair);
              });
    ASSERT_EQ(Vinculos(Cerealista, 6), 0);
    AbrePapel(Cerealista, &TF_Entidade2_Detalhe::rbAssessorPecuario, [this](TForm *f) {
        auto *a = static_cast<TF_Entidade2_AssessorPecuario *>(f);
        EXPECT_EQ(a->Q_AssessorPecuario->State(), dsInsert);
        Digita(a, a->DBEdit1, QStringLiteral("9"));
        EXPECT_EQ(a->dbeDescricaoComissao->Text(), QString());
        Digita(a, a->DBEdit1, QStringLiteral("2"));
        EXPECT_EQ(a->dbeDescricaoComissao->Text(), QString::fromUtf8("VALOR FIXO POR CABEÇA"));
        Digita(a, a->DBEdit2, QStringLiteral("2"));
        EXPECT_EQ(a->dbeDescricaoFechamento->Text(), QStringLiteral("POR COMPRA"));
        EXPECT_TRUE(a->B_Grava->Enabled());
        // A link the database refuses after the adviser's row: nothing is left, the detail's
        // transaction stays open, and the save goes through once the link is accepted.
        Recusa("recusa_vinculo", "BEFORE INSERT ON \"ORLEX_VEN.RELACIONAMENTO_ENTIDADE\"");
        EXPECT_THROW(a->B_GravaClick(a->B_Grava), EDatabaseError);
        Libera("recusa_vinculo");
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PEC.ASSESSOR_PECUARIO"
                                       " WHERE ID_ENTIDADE = :E"),
                        {{QStringLiteral("E"), Id(Cerealista)}}),
                  0);
        EXPECT_EQ(Vinculos(Cerealista, 6), 0);
        EXPECT_TRUE(Database->InTransaction());
        Click(a->B_Grava);
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT ID_TIPO_COMISSAO || '|' || ID_TIPO_FECHAMENTO_COMISSAO"
                                   " FROM ORLEX_PEC.ASSESSOR_PECUARIO WHERE ID_ENTIDADE = :E"),
                    {{QStringLiteral("E"), Id(Cerealista)}})
                  .toString(),
              QStringLiteral("2|2"));
    EXPECT_EQ(Vinculos(Cerealista, 6), 1);
    EXPECT_TRUE(D->cbAssessorPecuario->Checked());
}

} // namespace
