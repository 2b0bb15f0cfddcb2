// fetch() through the core's HTTP service: the request runs in the core (any http or https
// address, no CORS), the answer is a standard Response whose body streams in pieces.
import { invoke } from './bridge';

export interface ProxyConfig {
  all?: string | { url: string };
  http?: string | { url: string };
  https?: string | { url: string };
}

export interface ClientOptions {
  connectTimeout?: number; // milliseconds
  maxRedirections?: number;
  proxy?: ProxyConfig;
}

interface ResponseHead {
  status: number;
  statusText: string;
  headers: [string, string][];
  url: string;
  rid: number;
}

interface BodyPiece {
  data: string; // base64
  done: boolean;
}

// Statuses whose response has no body by definition.
const NULL_BODY_STATUSES = [101, 103, 204, 205, 304];

function abortError(): DOMException {
  return new DOMException('The operation was aborted.', 'AbortError');
}

function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The body as bytes; like the browser's fetch, a body type that implies a content type (text,
// form data, URL parameters) sets it unless the request names one.
async function requestBytes(body: BodyInit | null | undefined, headers: Headers) {
  if (body === null || body === undefined) return null;
  const wrapped = new Response(body);
  const implied = wrapped.headers.get('content-type');
  if (implied && !headers.has('content-type')) headers.set('content-type', implied);
  return Array.from(new Uint8Array(await wrapped.arrayBuffer()));
}

function cancel(rid: number): void {
  invoke('plugin:http|fetch_cancel', { rid }).catch(() => {
    // The request may have ended already; nothing is left to cancel then.
  });
}

// A body stream that nobody can read any more is collected: its transfer in the core, which
// would otherwise hold its read-ahead until the stall limit, is cancelled then.
const unreadBodies = new FinalizationRegistry<number>(cancel);

export async function fetch(
  input: string | URL | Request,
  init: RequestInit & ClientOptions = {},
): Promise<Response> {
  const request = input instanceof Request ? input : null;
  const signal = init.signal ?? request?.signal ?? null;
  if (signal?.aborted) throw abortError();

  const url = request ? request.url : String(input);
  const method = (init.method ?? request?.method ?? 'GET').toUpperCase();
  const headers = new Headers(init.headers ?? request?.headers);
  const body = init.body !== undefined ? init.body : request ? await request.arrayBuffer() : null;
  const data = await requestBytes(body, headers);

  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: {
      method,
      url,
      headers: [...headers.entries()],
      data,
      connectTimeout: init.connectTimeout,
      maxRedirections: init.maxRedirections,
      proxy: init.proxy,
    },
  });

  // Aborted while the core was starting it: the request exists only now to be cancelled.
  if (signal?.aborted) {
    cancel(rid);
    throw abortError();
  }
  // The body's token in `unreadBodies`: the request is over for the core once the body ends,
  // fails or is cancelled, or the signal aborts.
  const over = {};
  let aborted = false;
  const onAbort = () => {
    aborted = true;
    unreadBodies.unregister(over);
    cancel(rid);
  };
  signal?.addEventListener('abort', onAbort, { once: true });

  let head: ResponseHead;
  try {
    head = await invoke<ResponseHead>('plugin:http|fetch_send', { rid });
  } catch (error) {
    signal?.removeEventListener('abort', onAbort);
    if (aborted) throw abortError();
    throw error;
  }

  const hasBody = !NULL_BODY_STATUSES.includes(head.status) && method !== 'HEAD';
  let stream: ReadableStream<Uint8Array> | null = null;
  if (hasBody) {
    const finish = () => {
      signal?.removeEventListener('abort', onAbort);
      unreadBodies.unregister(over);
    };
    stream = new ReadableStream<Uint8Array>({
      async pull(controller) {
        try {
          // Empty pieces carry nothing; ask again until data or the end arrives.
          for (;;) {
            const piece = await invoke<BodyPiece>('plugin:http|fetch_read_body', { rid });
            if (piece.done) {
              finish();
              controller.close();
              return;
            }
            const bytes = decodeBase64(piece.data);
            if (bytes.length > 0) {
              controller.enqueue(bytes);
              return;
            }
          }
        } catch (error) {
          finish();
          controller.error(aborted ? abortError() : error);
        }
      },
      cancel() {
        finish();
        cancel(rid);
      },
    });
    unreadBodies.register(stream, rid, over);
  } else {
    signal?.removeEventListener('abort', onAbort);
    cancel(rid);
  }

  const response = new Response(stream, {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  });
  // Response.url cannot be passed to the constructor; it is the address after redirects.
  Object.defineProperty(response, 'url', { value: head.url });
  return response;
}
