// What the catalogue loader and the source manager make of one fetched catalogue document: a
// response-like answer, always a 200 with its text and parsed value, and no headers.

export interface RemoteJsonResponse {
  ok: true;
  status: 200;
  statusText: 'OK';
  json(): Promise<unknown>;
  text(): Promise<string>;
}

export function remoteJsonResponse(text: string, value: unknown): RemoteJsonResponse {
  return {
    ok: true,
    status: 200,
    statusText: 'OK',
    json: () => Promise.resolve(value),
    text: () => Promise.resolve(text),
  };
}
