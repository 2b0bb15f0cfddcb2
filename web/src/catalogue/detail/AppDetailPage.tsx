import type { AppDetailPageProps } from '../../shared/appContracts';
import { detailPriceText } from '../display/catalogTexts';
import { DownloadVersionSelector } from '../selector/DownloadVersionSelector';
import { CatalogErrorBoundary } from '../views/CatalogErrorBoundary';
import {
  BackButton,
  BackRow,
  CategoryBadge,
  DetailBody,
  DetailCard,
  DetailDescription,
  DetailDeveloper,
  DetailFooter,
  DetailHeader,
  DetailIconBox,
  DetailInfo,
  DetailName,
  DetailPrice,
  DownloadBlock,
  MetaItem,
  MetaRow,
  ScreenshotBlock,
  SectionHeading,
} from './AppDetailPage.styles';
import { appKey } from '../../shared/appContracts';
import { categoryBackground, getCategoryLabel } from './categoryBadge';
import { DetailIcon } from './DetailIcon';
import { DetailScreenshot } from './DetailScreenshot';
import { DirectionBlocks } from './DirectionBlocks';

function BackArrow() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <path d="M10 3 5 8l5 5" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

function QuillIcon() {
  return (
    <svg viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.5" aria-hidden="true">
      <path d="M14 2C8 3 4 7 3 13M3 13l-1 1M6 9h4" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

/** One app in full: icon, name, developer, category, version, description, screenshot, price. */
export function AppDetailPage({ app, theme, onBack, ...controller }: AppDetailPageProps) {
  return (
    <DetailCard $theme={theme} data-testid="app-detail">
      <BackRow>
        <BackButton type="button" onClick={onBack}>
          <BackArrow />
          返回列表
        </BackButton>
      </BackRow>
        <DetailHeader $theme={theme}>
          <DetailIconBox $theme={theme}>
            <DetailIcon app={app} />
          </DetailIconBox>
          <DetailInfo>
            <DetailName $theme={theme}>{app.name}</DetailName>
            <DetailDeveloper $theme={theme}>{app.developer || '未知开发者'}</DetailDeveloper>
            <MetaRow>
              <CategoryBadge $background={categoryBackground(app.category)}>{getCategoryLabel(app.category)}</CategoryBadge>
              {app.version ? (
                <MetaItem $theme={theme}>
                  <QuillIcon />
                  版本 {app.version}
                </MetaItem>
              ) : null}
            </MetaRow>
          </DetailInfo>
        </DetailHeader>
        <DetailBody>
          <SectionHeading $theme={theme}>应用介绍</SectionHeading>
          <DetailDescription $theme={theme}>
            <DirectionBlocks text={app.description || '暂无介绍'} />
          </DetailDescription>
          {typeof app.screenshot === 'string' && app.screenshot !== '' ? (
            <ScreenshotBlock>
              <SectionHeading $theme={theme}>应用截图</SectionHeading>
              <DetailScreenshot address={app.screenshot} name={app.name} theme={theme} />
            </ScreenshotBlock>
          ) : null}
        </DetailBody>
        <DetailFooter $theme={theme}>
          <DetailPrice $theme={theme} data-testid="detail-price">
            {detailPriceText(app.price)}
          </DetailPrice>
        </DetailFooter>
        <DownloadBlock>
          <DownloadVersionSelector key={appKey(app)} app={app} theme={theme} {...controller} />
      </DownloadBlock>
    </DetailCard>
  );
}

/** The page as the shell loads it: a failure to draw it stays inside the content area. */
export default function AppDetailPageInBoundary(props: AppDetailPageProps) {
  return (
    <CatalogErrorBoundary resetKey={props.app}>
      <AppDetailPage {...props} />
    </CatalogErrorBoundary>
  );
}
