-- Demo data: the webhook integration, installed but switched off (no URL). To push product changes
-- to an endpoint, set its base URL (and its user and password when it asks for them):
--   UPDATE orvex_mat.integracao_api SET url = 'http://127.0.0.1:8099/api' WHERE id_integracao_api = 1;

INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)
VALUES (nextval('orvex_mat.sq_integracao_api'), 'CorvalisWebhooks', NULL, 'integracao', NULL);

INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,
                                          stored_procedure, frequencia, resolve_automatico)
VALUES (nextval('orvex_mat.sq_integracao_recurso'), 1, 'Produtos', 'webhooks/produtos', 0, 0),
       (nextval('orvex_mat.sq_integracao_recurso'), 1, 'Familia', 'webhooks/familias', 0, 0);
