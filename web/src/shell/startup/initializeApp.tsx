import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from '../../App';
import { LanguageProvider } from '../../i18n/LanguageProvider';
import { isAppleAgent } from './appleAgent';
import { ErrorBoundary } from './ErrorBoundary';
import { showStartupFailure } from './startupFailurePage';

function mount(apple: boolean): void {
  try {
    const root = document.getElementById('root');
    if (!root) throw new Error('Root element not found');
    createRoot(root).render(
      <ErrorBoundary>
        <StrictMode>
          <LanguageProvider>
            <App />
          </LanguageProvider>
        </StrictMode>
      </ErrorBoundary>,
    );
  } catch (error) {
    console.error('Failed to initialize React app:', error);
    const root = document.getElementById('root');
    if (root) showStartupFailure(root, error, apple);
  }
}

/** Mounts the page into the element "root"; the last step of the page's script. */
export function initializeApp(): void {
  const apple = isAppleAgent();
  if (!apple) {
    mount(apple);
    return;
  }
  console.log('Detected macOS environment, applying compatibility fixes');
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => mount(apple));
  else mount(apple);
}
