// Placed in the page before its scripts. Stands in for the core's bridge (catalogue texts
// answered when the benchmark releases them) and counts which app cards React renders in each
// commit, through the hook React's developer tools use, so the built page itself is measured.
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
  window.__QUORIN_BRIDGE__ = {
    invoke(cmd, args) {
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

  /** Sets the download-state map App holds (found by a key it holds) the way a poll would. */
  probe.updateDownloadState = (key, change) => {
    for (const fiber of fibers(probe.root.current)) {
      for (let hook = fiber.memoizedState; hook && typeof hook === 'object' && 'next' in hook; hook = hook.next) {
        const value = hook.memoizedState;
        if (hook.queue?.dispatch && value && typeof value === 'object' && value[key]?.status) {
          probe.marks.dispatched = performance.now();
          hook.queue.dispatch({ ...value, [key]: { ...value[key], ...change } });
          return true;
        }
      }
    }
    return false;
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
