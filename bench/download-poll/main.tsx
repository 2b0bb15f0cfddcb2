// A grid of app cards on the real download controller, as the catalogue draws them: each card
// memoised and given its own state. A bridge double answers every progress query at once with
// a task that has moved on, so one poll round changes every downloading card.
import { memo, useLayoutEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/src/i18n/translator';
import { useAppDownloadController } from '../../web/src/downloads/controller/useAppDownloadController';
import type { AppDownloadState, DownloadController } from '../../web/src/shared/appContracts';

const DOWNLOADING = 20;
const IDLE = 20;

interface Round {
  started: number;
  answered: number;
  ended?: number;
  renders: Record<string, number>;
}
const rounds: Round[] = [];
const progress = new Map<string, number>();

function answerProgress(taskId: string) {
  const now = performance.now();
  let round = rounds[rounds.length - 1];
  if (!round || round.answered === DOWNLOADING) {
    round = { started: now, answered: 0, renders: {} };
    rounds.push(round);
  }
  round.answered += 1;
  const next = (progress.get(taskId) ?? 0) + 0.5;
  progress.set(taskId, next);
  return {
    id: taskId, url: '', file_name: `${taskId}.bin`, file_path: `/tmp/${taskId}.bin`,
    total_size: 1 << 30, downloaded_size: Math.round((next / 100) * (1 << 30)), status: 'Downloading',
    progress: next, speed: '12.5 MB/s', created_at: 0, copy_count: 0, is_copy: false, original_id: null,
  };
}

window.__QUORIN_BRIDGE__ = {
  invoke: (cmd: string, args?: unknown) =>
    cmd === 'get_download_progress'
      ? Promise.resolve(answerProgress((args as { taskId: string }).taskId))
      : Promise.reject(`not answered here: ${cmd}`),
  registerCallback: () => 0,
  unregisterCallback: () => {},
  dispatchCallback: () => {},
};

const keys = [...Array(DOWNLOADING + IDLE).keys()].map((i) => `app-${i}`);
localStorage.setItem(
  'downloadStates',
  JSON.stringify(Object.fromEntries(keys.slice(0, DOWNLOADING).map((key) => [key, { status: 'downloading', progress: 0, taskId: `task-${key}` }]))),
);

const Card = memo(function Card({ id, state, controller }: { id: string; state: AppDownloadState; controller: DownloadController }) {
  const round = rounds[rounds.length - 1];
  if (round) round.renders[id] = (round.renders[id] ?? 0) + 1;
  return (
    <div className="card">
      <strong>{id}</strong>
      <button type="button">{state.status === 'downloading' ? `${Math.round(state.progress)}%` : controller.getDownloadButtonText(id)}</button>
      <span>{controller.formatFileSize(state.totalSize ?? 0)}</span>
    </div>
  );
});

function Grid() {
  const [openDropdownId, setOpenDropdownId] = useState<string | null>(null);
  const { controller, downloadStates } = useAppDownloadController({ openDropdownId, setOpenDropdownId });
  // Every commit; the last one after a round's last answer ends the round.
  useLayoutEffect(() => {
    const round = rounds[rounds.length - 1];
    if (round && round.answered === DOWNLOADING) round.ended = performance.now();
  });
  return (
    <div>
      {keys.map((key) => (
        <Card key={key} id={key} state={downloadStates[key] ?? controller.getDownloadState(key)} controller={controller} />
      ))}
    </div>
  );
}

declare global {
  interface Window {
    __rounds: Round[];
  }
}
window.__rounds = rounds;
createRoot(document.getElementById('root')!).render(<Grid />);
