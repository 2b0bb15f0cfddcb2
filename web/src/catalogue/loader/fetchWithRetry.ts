import { commandErrorText, fetchRemoteJson } from '../../platform/coreCommands';
import { nextTask } from '../../shared/nextTask';
import { remoteJsonResponse, type RemoteJsonResponse } from '../remoteJsonResponse';
import { parseCatalogueText, SourceTooLargeError } from '../sources/catalogueText';

const RETRY_STEP_MS = 1000;

const wait = (ms: number) => new Promise<void>((resolve) => window.setTimeout(resolve, ms));

async function fetchOnce(url: string): Promise<RemoteJsonResponse> {
  const body: unknown = await fetchRemoteJson(url);
  if (typeof body !== 'string') throw new Error('响应不是文本');
  // The answer of a catalogue of megabytes has already held the page's thread for a while (the
  // bridge reads it as a script, then as JSON): the page answers once before it parses again.
  await nextTask();
  return remoteJsonResponse(body, parseCatalogueText(body));
}

/**
 * The catalogue at `url` through the core, tried up to `tries` times: a failed command or a
 * body that is not JSON waits 1000 × try ms before the next try. Rejects with the last error,
 * or at once with the size error for a body past the source manager's limit: another try would
 * bring the same document.
 */
export async function fetchWithRetry(url: string, tries = 3): Promise<RemoteJsonResponse> {
  let lastError = '';
  for (let attempt = 1; attempt <= tries; attempt += 1) {
    try {
      return await fetchOnce(url);
    } catch (error) {
      if (error instanceof SourceTooLargeError) throw error;
      console.error(`fetchWithRetry 尝试 ${attempt}/${tries} 失败:`, error);
      lastError = commandErrorText(error);
      if (attempt < tries) await wait(RETRY_STEP_MS * attempt);
    }
  }
  throw new Error(`请求失败(${tries}次重试后): ${lastError}`);
}
