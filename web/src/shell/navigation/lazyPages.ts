// The pages loaded on first use. Temporary stand-ins until their parts are built.
import { lazyPage } from './lazyPage';

export const SettingsPage = lazyPage(() => import('../placeholders/SettingsPagePlaceholder'));
export const SourceManagerPage = lazyPage(() => import('../placeholders/SourceManagerPagePlaceholder'));
export const DownloadManagerPage = lazyPage(() => import('../placeholders/DownloadManagerPagePlaceholder'));
export const AppDetailPage = lazyPage(() => import('../placeholders/AppDetailPagePlaceholder'));
