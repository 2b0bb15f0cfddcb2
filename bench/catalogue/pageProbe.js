// Placed in the page before its scripts. Stands in for the core's bridge (catalogue texts
// answered when the benchmark releases them, a running task for the download controller's
// polls) and counts which app cards React renders in each commit, through the hook React's
// developer tools use, so the built page itself is measured.
(() => {
  const PERFORMED_WORK = 1; // the fiber flag React sets on a component that rendered
  const CARD_TEST_IDS = new Set(['app-card', 'app-row']);
  const probe = {
    commits: [],
    released: {},
    marks: {},
    pendingAnswers: new Map(),
    answers: {},
    countRenders: false,
  };
  window.__probe = probe;

  // The catalogue texts by address; an address marked "held" waits for probe.release(address).
  probe.release = (address) => {
    const resolve = probe.pendingAnswers.get(address);
    probe.released[address] = performance.now();
    if (resolve) resolve(probe.answers[address]);
  };
  // The core's task behind a download the page remembers as running: each poll finds it further.
  let polls = 0;
  const task = (taskId) => {
    polls += 1;
    probe.marks.polled = performance.now();
    const progress = Math.min(10 + polls, 99);
    return {
      id: taskId,
      url: 'http://127.0.0.1:9/files/big.bin',
      file_name: 'big.bin',
      file_path: '',
      total_size: 100_000_000,
      downloaded_size: progress * 1_000_000,
      status: 'Downloading',
      progress,
      speed: `${polls}.0 MB/s`,
      created_at: 0,
      copy_count: 0,
      is_copy: false,
      original_id: null,
    };
  };
  window.__QUORIN_BRIDGE__ = {
    invoke(cmd, args) {
      if (cmd === 'get_download_progress') return Promise.resolve(task(args.taskId));
      if (cmd === 'get_download_tasks') return Promise.resolve([]);
      if (cmd === 'vet_picture') return Promise.resolve(args.url); // no core here: shown as given
      if (cmd !== 'fetch_remote_json') return Promise.resolve(null);
      const address = args.url;
      if (!(address in probe.answers)) return Promise.reject('请求失败: unknown address');
      if (probe.held?.has(address) && !(address in probe.released)) {
        return new Promise((resolve) => probe.pendingAnswers.set(address, resolve));
      }
      probe.released[address] = performance.now();
      return Promise.resolve(probe.answers[address]);
    },
    registerCallback: () => 0,
    unregisterCallback() {},
    dispatchCallback() {},
  };

  const info = console.info.bind(console);
  console.info = (...parts) => {
    if (typeof parts[0] === 'string' && parts[0].startsWith('去重后的应用总数')) probe.marks.merged = performance.now();
    info(...parts);
  };

  function* fibers(root) {
    const stack = [root];
    while (stack.length) {
      const fiber = stack.pop();
      yield fiber;
      if (fiber.sibling) stack.push(fiber.sibling);
      if (fiber.child) stack.push(fiber.child);
    }
  }

  let previousCards = new Set();
  probe.root = null;
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    isDisabled: false,
    renderers: new Map(),
    inject(renderer) {
      this.renderers.set(1, renderer);
      return 1;
    },
    checkDCE() {},
    onScheduleFiberRoot() {},
    onCommitFiberUnmount() {},
    onPostCommitFiberRoot() {},
    onCommitFiberRoot(_id, root) {
      probe.root = root;
      // The cards shown: a search hides those it leaves out.
      const shown = document.querySelectorAll(
        '[data-testid="app-card"]:not([hidden]), [data-testid="app-row"]:not([hidden])',
      ).length;
      if (!probe.countRenders) {
        // Timing phases only note the commit: walking every fiber would be measured too.
        probe.commits.push({ at: performance.now(), cards: shown, rendered: NaN });
        previousCards = new Set();
        return;
      }
      const cards = new Set();
      let rendered = 0;
      for (const fiber of fibers(root.current)) {
        const id = fiber.memoizedProps?.['data-testid'];
        if (typeof fiber.type !== 'string' || !CARD_TEST_IDS.has(id)) continue;
        const card = fiber.return;
        cards.add(card);
        // A card fiber left from the last commit was not visited at all; a visited one rendered
        // when React marked it as having performed work.
        if (!previousCards.has(card) && (card.flags & PERFORMED_WORK) === PERFORMED_WORK) rendered += 1;
      }
      previousCards = cards;
      probe.commits.push({ at: performance.now(), cards: shown, rendered });
    },
  };

  /** Resolves with the time of the next frame after the commit where `test` first holds. */
  probe.frameAfterCommit = (test, since) =>
    new Promise((resolve) => {
      const check = () => {
        const commit = probe.commits.find((c) => c.at >= since && test(c));
        if (commit) requestAnimationFrame(() => resolve({ commit, frame: performance.now() }));
        else setTimeout(check, 1);
      };
      check();
    });
})();
